// Floating texts and the small animators, where their arithmetic can go wrong: the
// side animation's meeting time on two screen widths, the fades, the particle cycle,
// the blinking hint, the start-up screen's fade, the keys that press buttons, the
// upgrade stars and the drop-in of result-screen elements.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEffects.h"
#include "engine/ui/UiRect.h"
#include "game/effects/FadeOut.h"
#include "game/ui/Animators.h"
#include "game/ui/DelayedVisibleOnEnable.h"
#include "game/ui/EnableStar.h"
#include "game/ui/KeyShortcut.h"
#include "game/ui/ShowText.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {
class AnimatorsTest : public ScreensFixture {
protected:
    // The banner is returned before its first frame, so a caller decides whether ShowTheText comes
    // before or after its start, which gives different fade times. The text and its outline are
    // added ahead of ShowText, which fades both.
    ShowText* Banner(bool doNotFadeOut) {
        dl::SceneObject* o = world->CreateObject("Banner", canvas);
        o->AddComponent<dl::UiRect>();
        o->AddComponent<dl::Text>();
        // Opaque black, so that a fade shows in the alpha alone and a change of hue would be
        // noticed.
        o->AddComponent<dl::Outline>()->effectColor = {0, 0, 0, 1};
        auto* show = o->AddComponent<ShowText>();
        show->doNotFadeOut = doNotFadeOut;
        return show;
    }
};
}  // namespace

TEST_F(AnimatorsTest, SideCopiesMeetInTheMiddleOnAnyScreenWidth) {
    struct Case {
        int width;
        // For 1080 the way is 540 units: 11 moves, the last one cut short at the middle, and one
        // frame to snap make 12. For 720 it is 360 units: 8 moves and the snap make 9.
        int framesToMeet;  // 50 units a frame from W/2; the frame after the last move snaps
    } cases[] = {{1080, 12}, {720, 9}};
    for (const Case& c : cases) {
        dl::Input::Get().SetScreenSize(c.width, 1920);
        ShowText* show = Banner(false);
        Step();  // started: fades last 2.5 s
        show->ShowTheText("STAGE 2", true);
        dl::SceneObject* left = show->mSideText1.Get();
        dl::SceneObject* right = show->mSideText2.Get();
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->transform.LocalPosition().x, -c.width / 2.0f);
        EXPECT_EQ(right->transform.LocalPosition().x, c.width / 2.0f);
        EXPECT_EQ(left->GetComponent<dl::Text>()->color.a, 0.5f);
        EXPECT_FALSE(left->GetComponent<ShowText>()->Enabled()) << "a copy does not animate itself";
        EXPECT_EQ(show->textComponent->color.a, 0) << "the text itself waits";
        int frames = 0;
        // The cap of 100 frames ends the loop if the copies never meet; the frame count below then
        // fails instead of the test hanging.
        while (show->mSideanimation && frames < 100) {
            Step();
            // The copies are destroyed in the frame that ends the animation, so each handle is
            // looked up again and may be empty.
            ++frames;
            // Passed by each other the copies would show the words twice, side by side.
            if (dl::SceneObject* l = show->mSideText1.Get()) EXPECT_LE(l->transform.LocalPosition().x, 0) << frames;
            if (dl::SceneObject* r = show->mSideText2.Get()) EXPECT_GE(r->transform.LocalPosition().x, 0) << frames;
        }
        EXPECT_EQ(frames, c.framesToMeet) << c.width << " pixels wide";
        EXPECT_EQ(show->textComponent->color.a, 1);
        EXPECT_FALSE(show->mSideText1) << "the copies are gone";
        EXPECT_TRUE(show->fading);
        // The fade begins only when the copies have met, so the 2.5 s are counted from here and
        // not from ShowTheText.
        Step(75);  // half of the 2.5 s fade
        EXPECT_NEAR(show->textComponent->color.a, 0.5f, 0.02f);
        EXPECT_NEAR(show->s ? 0 : show->ol->effectColor.a, 0.5f, 0.02f) << "the outline fades too";
        EXPECT_EQ(show->ol->effectColor.r, 0) << "and stays black";
        // 75 + 80 frames are about 2.58 s, just past the end of the fade, so the alpha is exactly
        // 0.
        Step(80);
        EXPECT_EQ(show->textComponent->color.a, 0);
        // The next width starts with a banner of its own; the step carries out the removal.
        world->Destroy(&show->Object());
        Step();
    }
}

TEST_F(AnimatorsTest, ABannerThatStaysAndAPlainFadeBeforeStart) {
    ShowText* stays = Banner(true);
    Step();
    stays->ShowTheText("FINAL STAGE!", true);
    Step(30);
    EXPECT_FALSE(stays->mSideanimation);
    // 200 frames are over 3.3 s, longer than the 2.5 s after which a fading banner would be gone.
    Step(200);
    EXPECT_EQ(stays->textComponent->color.a, 1) << "doNotFadeOut keeps it up";

    ShowText* early = Banner(false);
    early->ShowTheText("GO", false);  // before its start: a 1.5 s timer
    EXPECT_EQ(early->textComponent->color.a, 1);
    EXPECT_EQ(early->textComponent->GetText(), "GO");
    // The start sets the fade length to 2.5 s but leaves the running timer alone, so the alpha
    // drops from 1 to about 0.593 in one frame.
    Step();
    EXPECT_NEAR(early->textComponent->color.a, (1.5f - 1 / 60.0f) / 2.5f, 1e-4) << "then measured against 2.5 s";
    Step(89);
    EXPECT_NEAR(early->textComponent->color.a, 0, 1e-5) << "1.5 s in all";
    // After 90 frames rounding may leave a sliver of the timer; one more frame brings the alpha to
    // exactly 0 and ends the fade.
    Step();
    EXPECT_EQ(early->textComponent->color.a, 0);
    EXPECT_FALSE(early->fading);
}

TEST_F(AnimatorsTest, ParticleSystemsFireInTurn) {
    dl::SceneObject* o = world->CreateObject("Sparks");
    auto* effect = o->AddComponent<RotatingParticleEffect>();
    std::vector<dl::ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i) {
        auto* ps = world->CreateObject("PS", o)->AddComponent<dl::ParticleSystem>();
        // With no start of their own, a system that plays was fired by the effect.
        ps->playOnAwake = false;
        systems.push_back(ps);
        effect->particleSystems.emplace_back(ps);
    }
    Step();
    std::string order;
    for (int frame = 0; frame < 60 && order.size() < 4; ++frame) {
        const int before = effect->currentItem;
        Step();
        // Notes the item being left, so "0120" means 0 to 1, 1 to 2, round to 0 and on to 1, which
        // is why system 1 is playing afterwards.
        if (effect->currentItem != before) order += std::to_string(before);
    }
    EXPECT_EQ(order, "0120");
    EXPECT_TRUE(systems[1]->IsPlaying());

    // With an empty list there is nothing to move on to, and the index has to stay at 0.
    auto* empty = world->CreateObject("None")->AddComponent<RotatingParticleEffect>();
    Step(30);
    EXPECT_EQ(empty->currentItem, 0);
}

TEST_F(AnimatorsTest, TheHintBlinksWithHoldsAtBothEnds) {
    dl::SceneObject* o = world->CreateObject("Finger", canvas);
    auto* image = o->AddComponent<dl::Image>();
    auto* blink = o->AddComponent<FingerFade>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    // fadeState runs past the visible range: from 1 it climbs by 1/60 a frame to 1.1 while the
    // image stays at full opacity, and that surplus is the hold.
    Step(6);  // 0.1 s rising from 1
    EXPECT_NEAR(blink->fadeState, 1.1f, 1e-5);
    EXPECT_FALSE(blink->fadeDown);
    // The seventh frame would pass 1.1, so the state is held at exactly 1.1 and the direction
    // turns.
    Step(1);
    EXPECT_EQ(blink->fadeState, 1.1f);
    EXPECT_TRUE(blink->fadeDown);
    EXPECT_EQ(image->color.a, 1);
    EXPECT_EQ(image->color.r, 0.2f) << "only the opacity changes";
    Step(66);
    EXPECT_NEAR(image->color.a, 0, 1e-4) << "fully transparent 1.1 s after turning";
}

TEST_F(AnimatorsTest, TheStartUpScreenFadesOnlyOnceTheBarIsFull) {
    dl::SceneObject* screen = Place("ui/StartUpScreen");
    Step();
    auto* fade = screen->GetComponent<FadeOut>();
    ASSERT_NE(fade->progressSlider.Get(), nullptr);
    // Nearly full is not enough: ten frames at 0.99 leave the background opaque.
    fade->progressSlider->SetValue(0.99f);
    Step(10);
    EXPECT_EQ(fade->BGImg->color.a, 1);
    fade->progressSlider->SetValue(1);
    Step();
    EXPECT_NEAR(fade->BGImg->color.a, 0.98f, 1e-5);
    EXPECT_FALSE(fade->progressSlider->Object().ActiveSelf()) << "the bar goes when the fade begins";
    // Once begun, the fade no longer depends on the bar. At 0.02 a frame, 49 frames leave the
    // screen in place and the next two see it removed.
    fade->progressSlider->SetValue(0.5f);
    Step(48);
    EXPECT_NE(world->Find("UICanvas/StartUpScreen"), nullptr);
    Step(2);
    EXPECT_EQ(world->Find("UICanvas/StartUpScreen"), nullptr) << "gone after 50 frames, even with the bar lowered";
}

TEST_F(AnimatorsTest, EnterAndEscapePressTheButtonShownLast) {
    int played = 0, settings = 0, dialog = 0;
    dl::UiActions::Register("Test.Play", [&] { ++played; });
    dl::UiActions::Register("Test.Settings", [&] { ++settings; });
    dl::UiActions::Register("Test.Dialog", [&] { ++dialog; });
    canvas->AddComponent<ScreenKeys>();
    auto makeButton = [&](const char* op, ShortcutAction action) {
        // The name serves as both object name and click action, so a press on the button raises
        // the counter registered under it.
        dl::SceneObject* o = world->CreateObject(op, canvas);
        o->AddComponent<dl::Button>()->onClick = {op};
        o->AddComponent<KeyShortcut>()->action = action;
        return o;
    };
    makeButton("Test.Play", ShortcutAction::Submit);
    makeButton("Test.Settings", ShortcutAction::Cancel);
    // Down for one frame and up for the next, so that every call counts as a new press.
    auto press = [&](dl::Key key) {
        dl::Input::Get().SetKey(key, true);
        Step();
        dl::Input::Get().SetKey(key, false);
        Step();
    };
    press(dl::Key::Enter);
    press(dl::Key::GamepadA);
    EXPECT_EQ(played, 2);
    press(dl::Key::Escape);
    EXPECT_EQ(settings, 1);

    // Made last under the same canvas, it comes before Test.Play for the submit keys.
    dl::SceneObject* ok = makeButton("Test.Dialog", ShortcutAction::Submit);
    press(dl::Key::Space);
    EXPECT_EQ(dialog, 1) << "a dialog shown over the screen takes the key";
    EXPECT_EQ(played, 2);
    ok->GetComponent<dl::Button>()->interactable = false;
    press(dl::Key::Enter);
    EXPECT_EQ(played, 3) << "a disabled button passes it on";
    ok->SetActive(false);
    press(dl::Key::GamepadB);
    EXPECT_EQ(settings, 2);
}

TEST_F(AnimatorsTest, AStarIsFilledFromItsOwnUpgradeLevelOn) {
    dl::SceneObject* star = world->CreateObject("Star", canvas);
    auto* enable = star->AddComponent<EnableStar>();
    enable->thisStarIndex = 3;
    dl::SceneObject* filled = world->CreateObject("Filled", star);
    enable->filledStar = filled;
    std::string seen;
    // The level changes while the star stays active, so the star has to follow it every frame;
    // with index 3 it is empty at 0 to 2 and filled at 3 to 5.
    for (int level = 0; level <= 5; ++level) {
        game->currentCarUpgradeStatus = level;
        Step();
        seen += filled->ActiveSelf() ? '1' : '0';
    }
    EXPECT_EQ(seen, "000111");
}

TEST_F(AnimatorsTest, AnElementDropsIntoPlaceAfterItsDelay) {
    dl::Input::Get().SetScreenSize(800, 600);
    dl::SceneObject* o = world->CreateObject("Offer", canvas);
    o->transform.SetPosition({400, 200, 0});
    auto* drop = o->AddComponent<DelayedVisibleOnEnable>();
    Step();
    // 200 + 600, the screen height set above.
    EXPECT_EQ(o->transform.Position().y, 800) << "lifted one screen height on its first frame";
    Step(30);
    EXPECT_TRUE(drop->hasLaunchedGlide);
    // The glide takes 30 frames; the other two are slack for the frame in which it starts.
    Step(32);
    EXPECT_NEAR(o->transform.Position().y, 200, 1e-3) << "back in place 0.5 s later";
    // Hiding and showing lifts the element again, and the second hide comes before the glide.
    // Putting it back then keeps repeated showing from moving it up a screen each time.
    o->SetActive(false);
    o->SetActive(true);
    Step();
    o->SetActive(false);
    EXPECT_NEAR(o->transform.Position().y, 200, 1e-3) << "hidden while lifted: put back";
}
