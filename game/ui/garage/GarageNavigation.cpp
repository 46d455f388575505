// GarageNavigation: moving the focus between the garage's buttons and pressing them.
#include "game/ui/garage/GarageNavigation.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameData.h"
#include "game/ui/garage/GarageLayout.h"
#include "game/ui/garage/GarageUI.h"

namespace {
// Drops the depth and keeps x and y. In the direction tests below y grows upwards, so a larger y
// counts as further up.
dl::Vec2 ScreenPointOf(const dl::Button& b) {
    const dl::Vec3 p = b.GetTransform().Position();
    return {p.x, p.y};
}
}  // namespace

// Looks a car's button up by its place in GarageUI's list. A negative index, one past the end, an
// empty reference or an object without a Button gives null, so callers can pass -1 or a stale
// number.
dl::Button* GarageNavigation::CarButton(int index) const {
    const GarageUI* g = garage.Get();
    if (!g || index < 0 || index >= static_cast<int>(g->theButtons.size())) return nullptr;
    dl::SceneObject* o = g->theButtons[index].Get();
    return o ? o->GetComponent<dl::Button>() : nullptr;
}

bool GarageNavigation::Usable(const dl::Button* b) const {
    return b && b->IsActiveAndEnabled() && b->interactable;
}

// The focus is held in two fields of which one counts at a time: focusCar_ at 0 or above wins,
// otherwise focusOther_ decides. Code that moves the focus to another button must therefore set
// focusCar_ back to -1.
dl::Button* GarageNavigation::Focused() const {
    if (focusCar_ >= 0) return CarButton(focusCar_);
    return focusOther_.Get();
}

// Leaves the old focus alone when the car has no button. The scroll comes before the frame is
// placed, so the button is already in view when the frame's graphics are switched on.
void GarageNavigation::FocusCar(int index) {
    if (!CarButton(index)) return;
    focusCar_ = index;
    focusOther_.Reset();
    if (GarageLayout* l = layout.Get()) l->ScrollToShow(index);
    PlaceFrame();
}

// Each visit starts with no focus and no waiting press, so a confirm or back key left over from
// the last visit does nothing.
void GarageNavigation::OnEnabled() {
    pressNextFrame_ = backNextFrame_ = false;
    focusCar_ = -1;
    focusOther_.Reset();
    frameOn_ = nullptr;
    if (dl::SceneObject* frame = focusFrame.Get()) frame->SetActive(false);
}

void GarageNavigation::OnDisabled() {
    if (dl::SceneObject* frame = focusFrame.Get()) frame->SetActive(false);
    frameOn_ = nullptr;
}

// Scores the usable buttons lying in direction d and returns the lowest, or null if there is none.
// On a tie the earlier entry in otherButtons stays.
dl::Button* GarageNavigation::NearestOther(dl::Vec2 from, Direction d, const dl::Button* except) const {
    dl::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const dl::Ref<dl::Button>& ref : otherButtons) {
        dl::Button* b = ref.Get();
        if (!Usable(b) || b == except) continue;
        const dl::Vec2 to = ScreenPointOf(*b) - from;
        const float along = d == Direction::Left ? -to.x : d == Direction::Right ? to.x : d == Direction::Up ? to.y : -to.y;
        const float across = d == Direction::Left || d == Direction::Right ? std::fabs(to.y) : std::fabs(to.x);
        // Drops buttons behind the start or level with it; the sideways test alone would let them
        // through.
        if (along <= 1) continue;
        // Straight ahead wins over a nearer button off to the side.
        const float score = along + 2 * across;
        // A button 150 straight ahead scores 150, while one 100 ahead and 50 to the side scores
        // 100 + 2 * 50 = 200 and loses.
        if (score < bestScore) bestScore = score, best = b;
    }
    return best;
}

void GarageNavigation::Move(Direction d) {
    GarageUI* g = garage.Get();
    GarageLayout* l = layout.Get();
    const int cars = g ? static_cast<int>(g->theButtons.size()) : 0;
    if (!Focused()) {
        // The first key press shows the focus on the car on the stand.
        FocusCar(g ? g->previewCarIndex : 0);
        // With no car button to take the focus, the first of the other buttons gets it, so the
        // order of otherButtons matters here.
        if (!Focused() && !otherButtons.empty() && Usable(otherButtons[0].Get())) focusOther_ = otherButtons[0];
        PlaceFrame();
        return;
    }
    if (focusCar_ >= 0) {
        // The layout keeps at least one column, so the remainder below never divides by zero.
        // Without a layout, 4 matches the layout's own starting value.
        const int columns = l ? l->Columns() : 4;
        const int col = focusCar_ % columns;
        // Stays -1 when the step would leave the grid. With 24 cars in 4 columns, Right from car 7
        // (column 3) and Down from car 21 (21 + 4 = 25) both do so, while Down from car 19 reaches
        // car 23.
        int next = -1;
        if (d == Direction::Left && col > 0) next = focusCar_ - 1;
        if (d == Direction::Right && col < columns - 1 && focusCar_ + 1 < cars) next = focusCar_ + 1;
        if (d == Direction::Up && focusCar_ - columns >= 0) next = focusCar_ - columns;
        if (d == Direction::Down && focusCar_ + columns < cars) next = focusCar_ + columns;
        if (next >= 0) {
            FocusCar(next);
            return;
        }
        // Past the grid's edge the search goes on among the other buttons. If none lies that way,
        // the focus stays on the car.
        if (dl::Button* b = CarButton(focusCar_))
            if (dl::Button* other = NearestOther(ScreenPointOf(*b), d, nullptr)) {
                focusCar_ = -1;
                focusOther_ = other;
                PlaceFrame();
            }
        return;
    }
    // Not null here: Focused() found a button above and focusCar_ is negative, so it came from
    // focusOther_.
    dl::Button* current = focusOther_.Get();
    const dl::Vec2 from = ScreenPointOf(*current);
    if (dl::Button* other = NearestOther(from, d, current)) {
        focusOther_ = other;
        PlaceFrame();
        return;
    }
    // Into the grid: its nearest visible button in that direction.
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i = 0; i < cars; ++i) {
        dl::Button* b = CarButton(i);
        // Buttons of rows scrolled away are parked together below the grid, so their positions say
        // nothing about the rows and would draw Down moves to them.
        if (!b || (l && !l->InView(i))) continue;
        const dl::Vec2 to = ScreenPointOf(*b) - from;
        const float along = d == Direction::Left ? -to.x : d == Direction::Right ? to.x : d == Direction::Up ? to.y : -to.y;
        const float across = d == Direction::Left || d == Direction::Right ? std::fabs(to.y) : std::fabs(to.x);
        if (along <= 1) continue;
        const float score = along + 2 * across;
        if (score < bestScore) bestScore = score, best = i;
    }
    if (best >= 0) FocusCar(best);
}

// A car button can keep the focus while it is disabled, so usability is checked at the moment of
// the press.
void GarageNavigation::PressFocused() {
    dl::Button* b = Focused();
    if (Usable(b)) b->HandleClick();
}

void GarageNavigation::PlaceFrame() {
    dl::SceneObject* frame = focusFrame.Get();
    dl::Button* b = Focused();
    if (!frame) return;
    if (!b) {
        if (frame->ActiveSelf()) frame->SetActive(false);
        frameOn_ = nullptr;
        return;
    }
    // The frame rides on the focused button, so it scrolls and lays out with it.
    if (frameOn_ != &b->Object()) {
        // As a child of the button, the frame is stretched to its corners and grows by focusMargin
        // on each side: a margin of 6 makes it 12 wider and 12 higher.
        frame->SetParent(&b->Object(), false);
        frameOn_ = &b->Object();
        if (auto* r = frame->GetComponent<dl::UiRect>()) {
            r->SetAnchors({0, 0}, {1, 1});
            r->SetPivot({0.5f, 0.5f});
            r->SetSizeDelta({2 * focusMargin, 2 * focusMargin});
            r->SetAnchoredPosition({0, 0});
        }
    }
    // GarageLayout switches off the graphics of every child of a button that scrolls out of view,
    // the frame's included. They are switched on again even when the frame has not changed
    // buttons.
    std::vector<dl::Graphic*> graphics;
    frame->GetComponentsInChildren(graphics, true);
    for (dl::Graphic* g : graphics) g->SetShown(true);
    if (!frame->ActiveSelf()) frame->SetActive(true);
}

void GarageNavigation::FrameStep() {
    const dl::Input& input = dl::Input::Get();
    if (input.WentDown(dl::Key::Left) || input.WentDown(dl::Key::GamepadDpadLeft)) Move(Direction::Left);
    if (input.WentDown(dl::Key::Right) || input.WentDown(dl::Key::GamepadDpadRight)) Move(Direction::Right);
    if (input.WentDown(dl::Key::Up) || input.WentDown(dl::Key::GamepadDpadUp)) Move(Direction::Up);
    if (input.WentDown(dl::Key::Down) || input.WentDown(dl::Key::GamepadDpadDown)) Move(Direction::Down);
    // Presses land a frame after their key: a screen they open must not take the same
    // key press as its own.
    if (pressNextFrame_) {
        // The flag is cleared before the click, and new keys are read only further down, so one
        // key press gives one click.
        pressNextFrame_ = false;
        PressFocused();
    }
    if (backNextFrame_) {
        backNextFrame_ = false;
        if (dl::Button* back = backButton.Get(); Usable(back)) back->HandleClick();
    }
    // A confirm key with nothing focused is dropped rather than kept for a later focus.
    if (input.ActionWentDown(dl::Action::Confirm))
        pressNextFrame_ = Focused() != nullptr;
    if (input.ActionWentDown(dl::Action::Back)) backNextFrame_ = true;
    // A focused button that went away (hidden, disabled) gives the focus up.
    if (focusOther_ && !Usable(focusOther_.Get())) {
        focusOther_.Reset();
        PlaceFrame();
    }
}
