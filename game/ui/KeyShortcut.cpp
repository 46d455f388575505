#include "game/ui/KeyShortcut.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIHandler.h"

namespace {
// Every enabled shortcut; few at a time, so a plain list serves.
std::vector<dl::Ref<KeyShortcut>>& Live() {
    // Built on the first call, so it is ready whatever order static objects are set up in.
    static std::vector<dl::Ref<KeyShortcut>> live;
    return live;
}
// Never reset, so no two enablings share a number and showing a button again ranks it newest.
long long gShownCounter = 0;

bool Usable(const KeyShortcut& k) {
    if (!k.IsActiveAndEnabled() || k.Object().DestroyPending()) return false;
    dl::Selectable* widget = k.Object().GetComponent<dl::Selectable>();
    if (!widget || !widget->IsActiveAndEnabled() || !widget->interactable) return false;
    // The walk goes up to the root, because a faded or blocked group on any ancestor also blocks
    // the button.
    for (dl::SceneObject* o = &k.Object(); o; o = o->Parent())
        if (dl::CanvasGroup* g = o->GetComponent<dl::CanvasGroup>(); g && g->Enabled() && (!g->interactable || g->alpha <= 0))
            return false;
    return true;
}
}  // namespace

void KeyShortcut::OnEnabled() {
    shownOrder_ = ++gShownCounter;
    auto& live = Live();
    for (auto it = live.begin(); it != live.end();) it = it->Get() ? it + 1 : live.erase(it);
    live.emplace_back(this);
}

void KeyShortcut::OnDisabled() {
    auto& live = Live();
    for (auto it = live.begin(); it != live.end();) it = (!it->Get() || it->Get() == this) ? live.erase(it) : it + 1;
}

KeyShortcut* KeyShortcut::Current(ShortcutAction action) {
    KeyShortcut* best = nullptr;
    for (const auto& ref : Live()) {
        KeyShortcut* k = ref.Get();
        if (!k || k->action != action || !Usable(*k)) continue;
        // Unusable shortcuts were skipped above, so a greyed-out newest button lets the key
        // through to the next newest.
        if (!best || k->shownOrder_ > best->shownOrder_) best = k;
    }
    return best;
}

bool KeyShortcut::Trigger(ShortcutAction action) {
    KeyShortcut* k = Current(action);
    if (!k) return false;
    // Not null here: Usable has just found it.
    dl::Selectable* widget = k->Object().GetComponent<dl::Selectable>();
    widget->HandlePress();
    widget->HandleRelease();
    widget->HandleClick();
    return true;
}

void ScreenKeys::FrameStep() {
    // The start-up screen covers the menu until it has faded: keys wait, as the pointer does.
    if (const UIHandler* screens = UIHandler::Instance; screens && screens->StartUpScreenUp()) return;
    const dl::Input& input = dl::Input::Get();
    // A button focused with the arrow keys takes Enter itself (FocusNavigator).
    if (input.ActionWentDown(dl::Action::Confirm) && !dl::FocusNavigator::Focusing())
        KeyShortcut::Trigger(ShortcutAction::Submit);
    // Back and pause may share a key: the button shown last of the two takes it, once.
    const KeyShortcut* back = input.ActionWentDown(dl::Action::Back) ? KeyShortcut::Current(ShortcutAction::Cancel) : nullptr;
    const KeyShortcut* pause = input.ActionWentDown(dl::Action::Pause) ? KeyShortcut::Current(ShortcutAction::Pause) : nullptr;
    if (back && (!pause || back->shownOrder() > pause->shownOrder())) KeyShortcut::Trigger(ShortcutAction::Cancel);
    else if (pause) KeyShortcut::Trigger(ShortcutAction::Pause);
}
