// FocusNavigator: which widgets a screen's keys can reach (in drawing order, not
// under a dialog's shade), the move to the nearest one in a direction, and the frame.
#include "engine/ui/FocusNavigator.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace dl {
namespace {
struct Navigators {
    std::vector<Ref<FocusNavigator>> live;  // every enabled navigator; a handful at most
    long long shown = 0;                    // how many were shown so far: the latest is on top
};
Navigators& N() { return EngineContext::Current().Part<Navigators>(ContextSlot::FocusNavigator); }
std::vector<Ref<FocusNavigator>>& Live() { return N().live; }

// A shade over the whole screen that catches the pointer: what lies under it in the
// same screen (the screen under its own dialog) is out of reach.
bool IsShade(const SceneObject& o) {
    const auto* rect = o.GetComponent<UiRect>();
    const auto* image = o.GetComponent<Image>();
    return rect && image && image->raycastTarget && !o.GetComponent<Selectable>() && rect->anchorMin == Vec2{0, 0} &&
           rect->anchorMax == Vec2{1, 1} && rect->sizeDelta == Vec2{0, 0};
}

void Collect(SceneObject& o, const SceneObject* skip, std::vector<Selectable*>& out) {
    if (!o.ActiveSelf() || o.DestroyPending() || &o == skip) return;
    if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->Enabled() && (!group->interactable || group->alpha <= 0))
        return;
    if (IsShade(o)) out.clear();
    if (auto* s = o.GetComponent<Selectable>(); s && s->Enabled() && s->interactable) {
        const Graphic* g = o.GetComponent<Graphic>();
        if (!g || (g->Shown() && g->color.a > 0)) out.push_back(s);
    }
    for (SceneObject* child : o.Children()) Collect(*child, skip, out);
}

Vec2 CentreOf(const Selectable& s) {
    const Vec3 p = s.Object().transform.Position();
    return {p.x, p.y};
}
}  // namespace

void FocusNavigator::OnEnabled() {
    shownOrder_ = ++N().shown;
    auto& live = Live();
    for (auto it = live.begin(); it != live.end();) it = it->Get() ? it + 1 : live.erase(it);
    live.emplace_back(this);
    focused_.Reset();
    pressNextFrame_ = false;
    HideFrame();
}

void FocusNavigator::OnDisabled() {
    auto& live = Live();
    for (auto it = live.begin(); it != live.end();) it = (!it->Get() || it->Get() == this) ? live.erase(it) : it + 1;
    focused_.Reset();
    pressNextFrame_ = false;
}

FocusNavigator* FocusNavigator::Current() {
    FocusNavigator* best = nullptr;
    for (const auto& ref : Live()) {
        FocusNavigator* n = ref.Get();
        if (!n || !n->IsActiveAndEnabled() || n->Object().DestroyPending()) continue;
        if (!best || n->shownOrder_ > best->shownOrder_) best = n;
    }
    return best;
}

bool FocusNavigator::Focusing() {
    const FocusNavigator* n = Current();
    return n && n->focused_;
}

void FocusNavigator::Candidates(std::vector<Selectable*>& out) const {
    out.clear();
    Collect(Object(), frame.Get(), out);
}

bool FocusNavigator::Usable(const Selectable& s) const {
    Candidates(scratch_);
    for (Selectable* c : scratch_)
        if (c == &s) return true;
    return false;
}

void FocusNavigator::Move(Direction direction) {
    std::vector<Selectable*> all;
    Candidates(all);
    if (all.empty()) return;
    Selectable* from = focused_.Get();
    if (!from) {
        Selectable* first = firstFocus.Get();
        bool usable = false;
        for (Selectable* c : all) usable = usable || c == first;
        focused_ = usable ? first : all.front();
        PlaceFrame();
        return;
    }
    const Vec2 at = CentreOf(*from);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* c : all) {
        if (c == from) continue;
        const Vec2 d = CentreOf(*c) - at;
        float along = 0, across = 0;
        switch (direction) {
            case Direction::Left: along = -d.x, across = std::fabs(d.y); break;
            case Direction::Right: along = d.x, across = std::fabs(d.y); break;
            case Direction::Up: along = d.y, across = std::fabs(d.x); break;
            case Direction::Down: along = -d.y, across = std::fabs(d.x); break;
        }
        if (along <= 1) continue;
        // Straight on wins over a nearer widget off to the side.
        const float score = along + 2 * across;
        if (!best || score < bestScore) best = c, bestScore = score;
    }
    if (best) {
        focused_ = best;
        PlaceFrame();
    }
}

void FocusNavigator::PressFocused() {
    Selectable* s = focused_.Get();
    if (!s || !Usable(*s)) return;
    s->HandlePress();
    s->HandleRelease();
    s->HandleClick();
}

void FocusNavigator::PlaceFrame() {
    SceneObject* f = frame.Get();
    Selectable* s = focused_.Get();
    if (!f || !s) return;
    // The frame rides on the focused widget, so it follows its layout and moves.
    if (frameOn_ != &s->Object() || f->Parent() != &s->Object()) {
        f->SetParent(&s->Object(), false);
        frameOn_ = &s->Object();
        if (auto* r = f->GetComponent<UiRect>()) {
            r->SetAnchors({0, 0}, {1, 1});
            r->SetPivot({0.5f, 0.5f});
            r->SetSizeDelta({2 * margin, 2 * margin});
            r->SetAnchoredPosition({0, 0});
        }
    }
    if (!f->ActiveSelf()) f->SetActive(true);
}

void FocusNavigator::HideFrame() {
    if (SceneObject* f = frame.Get(); f && f->ActiveSelf()) f->SetActive(false);
}

void FocusNavigator::FrameStep() {
    if (Current() != this) {
        // A dialog over this screen has the keys.
        if (focused_) focused_.Reset(), HideFrame();
        pressNextFrame_ = false;
        return;
    }
    if (pressNextFrame_) {
        pressNextFrame_ = false;
        PressFocused();
    }
    const Input& input = Input::Get();
    // The pointer takes over from the keys: the frame goes until a key brings it back.
    if (input.PointerWentDown() && focused_) {
        focused_.Reset();
        HideFrame();
    }
    if (Selectable* s = focused_.Get(); s && !Usable(*s)) {
        focused_.Reset();
        HideFrame();
    }
    if (input.WentDown(Key::Left) || input.WentDown(Key::GamepadDpadLeft)) Move(Direction::Left);
    if (input.WentDown(Key::Right) || input.WentDown(Key::GamepadDpadRight)) Move(Direction::Right);
    if (input.WentDown(Key::Up) || input.WentDown(Key::GamepadDpadUp)) Move(Direction::Up);
    if (input.WentDown(Key::Down) || input.WentDown(Key::GamepadDpadDown)) Move(Direction::Down);
    if (input.WentDown(Key::Tab)) Move(Direction::Down);
    if (focused_ && input.ActionWentDown(Action::Confirm))
        pressNextFrame_ = true;
}

}  // namespace dl
