/*
 * Animates one UI text frame by frame. ShowTheText sets the words and starts either the fade or
 * the slide; FrameStep then moves both forward, and the end of a slide starts the fade unless
 * doNotFadeOut is set. The two share timeLeft and the text's colour. The slide works on temporary
 * copies of this object, which are destroyed when they meet or when a new slide begins.
 */
#include "game/ui/ShowText.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"

void ShowText::Fetch() {
    textComponent = Object().GetComponent<dl::Text>();
    s = Object().GetComponent<dl::Shadow>();
    ol = Object().GetComponent<dl::Outline>();
}

void ShowText::Start() {
    // Replaces the value from the class, so an announcement made after this fades over 2.5
    // seconds.
    showUntil = 2.5f;
    Fetch();
}

void ShowText::SetOpacity(float a) {
    if (dl::Text* text = textComponent.Get()) text->SetColor({1, 1, 1, a});
    if (dl::Shadow* shadow = s.Get()) shadow->SetEffectColor({0, 0, 0, a});
    if (dl::Outline* outline = ol.Get()) outline->SetEffectColor({0, 0, 0, a});
}

void ShowText::ShowTheText(const std::string& textToShow, bool sideAnimation) {
    // A caller can get here before Start has run, as a screen announcing something from its
    // OnEnabled may, so the components are looked up on demand.
    if (!textComponent) Fetch();
    dl::Text* text = textComponent.Get();
    if (!text) return;
    text->SetText(textToShow);
    text->SetBestFit(true, text->minSize, text->maxSize);
    text->SetEnabled(true);
    if (sideAnimation) ShowSideAnimation();
    else ShowAnimation();
}

void ShowText::ShowAnimation() {
    fading = true;
    // Starting again during a fade sets the full time once more, so the text jumps back to full
    // opacity.
    timeLeft = showUntil;
    SetOpacity(1);
}

void ShowText::DeleteSideTextsIfAlive() {
    dl::World& world = GetWorld();
    if (dl::SceneObject* o = mSideText1.Get()) world.Destroy(o);
    if (dl::SceneObject* o = mSideText2.Get()) world.Destroy(o);
    // The references are cleared at once, so that FrameStep finds no copies to move after this
    // call.
    mSideText1.Reset();
    mSideText2.Reset();
}

void ShowText::ShowSideAnimation() {
    DeleteSideTextsIfAlive();
    // The text itself turns transparent but stays enabled; during the slide the copies stand in
    // for it.
    if (dl::Text* text = textComponent.Get()) text->SetColor({1, 1, 1, 0});
    dl::World& world = GetWorld();
    const float half = static_cast<float>(dl::Input::Get().ScreenWidth()) / 2;
    auto makeCopy = [&](dl::SceneObject& from, float x) -> dl::SceneObject* {
        dl::SceneObject* copy = world.Copy(from, {}, {}, &Object());
        if (!copy) return nullptr;
        // The copy must not animate itself.
        if (ShowText* own = copy->GetComponent<ShowText>()) own->SetEnabled(false);
        // Position, rotation and scale are set afresh, so that both copies lie on one line and
        // differ only in x, half a screen width to either side of the text.
        copy->transform.SetLocalPosition({x, 0, 0});
        copy->transform.SetLocalRotation({});
        copy->transform.SetLocalScale({1, 1, 1});
        if (dl::Text* t = copy->GetComponent<dl::Text>()) {
            t->SetEnabled(true);
            t->SetColor({1, 1, 1, 0.5f});
        }
        return copy;
    };
    dl::SceneObject* left = makeCopy(Object(), -half);
    mSideText1 = left;
    // The second copy is made from the first, whose own ShowText is already switched off.
    if (left) mSideText2 = makeCopy(*left, half);
    mSideanimation = true;
    timeLeft = showUntil;
}

void ShowText::FrameStep() {
    const float dt = GetWorld().DeltaTime();
    if (fading) {
        timeLeft -= dt;
        if (timeLeft < 0) {
            timeLeft = 0;
            fading = false;
        }
        // Opacity is the share of time left: with 1 of 2.5 seconds to go it is 0.4. The check
        // avoids a division by zero when no fade time is set.
        SetOpacity(showUntil > 0 ? timeLeft / showUntil : 0);
    }
    if (!mSideanimation) return;
    // Scaled by the frame time, so the speed is the same at any frame rate: 50 units in a frame of
    // 1/60 s. From 960 units out, the middle is reached in 20 such frames.
    const float step = dt * 60 * kSideSpeed;
    dl::SceneObject* left = mSideText1.Get();
    // The copies stop in the middle: one step past it they would stand apart on the
    // wrong sides for a frame, a double image of the words.
    if (left && left->transform.LocalPosition().x < -1) {
        dl::Vec3 p = left->transform.LocalPosition();
        left->transform.SetLocalPosition({std::min(p.x + step, 0.0f), p.y, p.z});
    } else {
        // Reached when the left copy has arrived, and also when it is gone or was never made, so
        // the slide can't hang with the text still transparent.
        if (left) left->transform.SetLocalPosition({});
        if (dl::SceneObject* right = mSideText2.Get()) right->transform.SetLocalPosition({});
        mSideanimation = false;
        DeleteSideTextsIfAlive();
        if (!doNotFadeOut) ShowAnimation();
        // Needed when doNotFadeOut is set: ShowAnimation is then skipped, and nothing else would
        // make the text visible again.
        if (dl::Text* text = textComponent.Get()) text->SetColor({1, 1, 1, 1});
    }
    // In the frame that ends the slide the references have just been cleared, so this step finds
    // nothing to move.
    if (dl::SceneObject* right = mSideText2.Get(); right && right->transform.LocalPosition().x > 1) {
        dl::Vec3 p = right->transform.LocalPosition();
        right->transform.SetLocalPosition({std::max(p.x - step, 0.0f), p.y, p.z});
    }
}
