/*
 * Runs a rebind around one piece of state, waiting_: empty, or the action and device whose next
 * key is wanted. Pick fills it and captures the keys, FrameStep polls the input until a key or a
 * cancel answers it, and StopWaiting is the one place that clears it. The captions are redrawn
 * from the stored settings, so a change must reach PlayerSettingsStore before StopWaiting runs.
 */
#include "game/ui/ControlsScreen.h"

#include "engine/i18n/Translate.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/ui/UiActions.h"

namespace {
constexpr const char* kIdle = dl::i18n::TrLater("Press a control to change it.");

// Translates at once, for the pieces that are joined into a key list or filled into a format.
std::string Shown(std::string_view source) { return std::string(dl::i18n::Tr(source)); }

dl::Bindings Current() { return dl::PlayerSettingsStore::Get().controls; }
}  // namespace

// Keys labelled A and Left give "A / Left"; an action with no key on this device gives "-", so its
// button is not left blank.
std::string ControlsScreen::KeysText(const dl::Bindings& bindings, dl::Action action, dl::Device device) {
    std::string text;
    for (dl::Key k : bindings.Of(action, device)) text += (text.empty() ? "" : " / ") + Shown(dl::KeyLabel(k));
    return text.empty() ? "-" : text;
}

void ControlsScreen::Wake() {
    dl::UiActions::Register("ControlsScreen.Open", [this] { Open(); }, this);
    dl::UiActions::Register("ControlsScreen.Close", [this] { Close(); }, this);
    dl::UiActions::Register("ControlsScreen.Reset", [this] { ResetToDefaults(); }, this);
    // The number is cast to an Action, so one outside 0 to kActionCount - 1 is dropped first.
    dl::UiActions::RegisterInt("ControlsScreen.PickKey", [this](int a) {
        if (a >= 0 && a < static_cast<int>(dl::kActionCount)) Pick(static_cast<dl::Action>(a), dl::Device::Keyboard);
    }, this);
    dl::UiActions::RegisterInt("ControlsScreen.PickPad", [this](int a) {
        if (a >= 0 && a < static_cast<int>(dl::kActionCount)) Pick(static_cast<dl::Action>(a), dl::Device::Gamepad);
    }, this);
}

void ControlsScreen::Open() {
    if (dl::SceneObject* p = settingsPanel.Get()) p->SetActive(false);
    if (dl::SceneObject* c = controlsPanel.Get()) c->SetActive(true);
    // Also fills the captions, through Refresh.
    StopWaiting(kIdle);
}

void ControlsScreen::Close() {
    StopWaiting(kIdle);
    if (dl::SceneObject* c = controlsPanel.Get()) c->SetActive(false);
    if (dl::SceneObject* p = settingsPanel.Get()) p->SetActive(true);
}

void ControlsScreen::OnDisabled() {
    // The settings closed under it: they open on their own panel next time.
    StopWaiting(kIdle);
    if (dl::SceneObject* c = controlsPanel.Get()) c->SetActive(false);
    if (dl::SceneObject* p = settingsPanel.Get()) p->SetActive(true);
}

// Picking again during a wait moves the wait to the new button, and Refresh puts the old button's
// keys back in place of its dots.
void ControlsScreen::Pick(dl::Action action, dl::Device device) {
    waiting_ = Wait{action, device};
    // Until it is answered no key works the screens (Enter, Escape, the arrows).
    dl::Input::Get().SetKeysCaptured(true);
    Refresh();
    if (dl::Text* t = statusText.Get())
        t->SetTextFormat(device == dl::Device::Gamepad ? dl::i18n::TrLater("Press a pad button for {0} (Esc cancels).")
                                                       : dl::i18n::TrLater("Press a key for {0} (Esc cancels)."),
                         {Shown(dl::ActionTitle(action))});
}

// Works on a copy of all the settings, so the ones beside the controls are written back as they
// were. A running wait ends too.
void ControlsScreen::ResetToDefaults() {
    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    s.controls.ResetToDefaults();
    dl::PlayerSettingsStore::Set(s);
    StopWaiting(dl::i18n::TrLater("Every control is back to its default."));
}

void ControlsScreen::StopWaiting(const std::string& status) {
    // Releases the capture only if a wait took it. The wait is cleared before Refresh, which would
    // otherwise draw the dots again.
    if (waiting_) dl::Input::Get().SetKeysCaptured(false);
    waiting_.reset();
    Refresh();
    if (dl::Text* t = statusText.Get()) t->SetText(status);
}

void ControlsScreen::Refresh() {
    const dl::Bindings b = Current();
    for (std::size_t i = 0; i < dl::kActionCount; ++i) {
        const auto action = static_cast<dl::Action>(i);
        const bool waitsKey = waiting_ && waiting_->action == action && waiting_->device == dl::Device::Keyboard;
        const bool waitsPad = waiting_ && waiting_->action == action && waiting_->device == dl::Device::Gamepad;
        // The caption lists may be shorter than the action list or hold empty refs; those actions
        // are passed over.
        if (dl::Text* t = i < keyTexts.size() ? keyTexts[i].Get() : nullptr)
            t->SetText(waitsKey ? "..." : KeysText(b, action, dl::Device::Keyboard));
        if (dl::Text* t = i < padTexts.size() ? padTexts[i].Get() : nullptr)
            t->SetText(waitsPad ? "..." : KeysText(b, action, dl::Device::Gamepad));
    }
}

void ControlsScreen::FrameStep() {
    if (!waiting_) return;
    const dl::Input& input = dl::Input::Get();
    const dl::Key key = input.LastKeyDown();
    // Tested before the device check, so Escape also cancels a wait for a pad button, and it
    // cannot be bound here.
    if (key == dl::Key::Escape || input.PointerWentDown()) {
        StopWaiting(dl::i18n::TrLater("Nothing changed."));
        return;
    }
    // No key yet, or one from the other device: a keyboard key during a pad wait is ignored and
    // the wait goes on.
    if (key == dl::Key::Unknown || dl::IsGamepadButton(key) != (waiting_->device == dl::Device::Gamepad)) return;
    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    dl::Action holder = dl::Action::Count;
    const dl::Action action = waiting_->action;
    // Rebind changes only the local copy; on a refusal the function returns before Set, and holder
    // names the action that has the key.
    if (!s.controls.Rebind(action, key, &holder)) {
        // Refused: the other action keeps it, and the screen waits for another.
        if (dl::Text* t = statusText.Get())
            t->SetTextFormat(dl::i18n::TrLater("{0} is {1}'s already. Press another (Esc cancels)."),
                             {Shown(dl::KeyLabel(key)), Shown(dl::ActionTitle(holder))});
        return;
    }
    dl::PlayerSettingsStore::Set(s);
    // Copied out, as action was, because StopWaiting empties waiting_ and the message below still
    // needs both.
    const dl::Device device = waiting_->device;
    StopWaiting("");
    if (dl::Text* t = statusText.Get())
        t->SetTextFormat("{0}: {1}.", {Shown(dl::ActionTitle(action)), KeysText(s.controls, action, device)});
}
