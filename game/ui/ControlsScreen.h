// The rebind screen, inside the settings panel: for each action (drift left, drift
// right, confirm, back, pause) a button with its keys and one with its pad buttons.
// A press on one waits for the new key (or pad button): Escape or a pointer press
// cancels, a key another action holds is refused with its name shown, and the screen
// keeps waiting. RESET puts back every default. Each change is written to the player's
// settings at once (PlayerSettingsStore::Set), whose listeners put it to use.
// On the settings view's root; "ControlsScreen.Open" (the settings' controls row)
// swaps its panel for this one, "ControlsScreen.Close" swaps back.
#pragma once
#include <vector>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Bindings.h"
#include "engine/ui/Text.h"

class ControlsScreen : public dl::Component {
public:
    dl::Ref<dl::SceneObject> settingsPanel;  // hidden while this shows
    dl::Ref<dl::SceneObject> controlsPanel;
    // Per action in order (Action): the captions of its keys button and its pad button.
    std::vector<dl::Ref<dl::Text>> keyTexts;
    std::vector<dl::Ref<dl::Text>> padTexts;
    dl::Ref<dl::Text> statusText;

    void Open();
    void Close();
    // Waits for a new key (Keyboard) or pad button (Gamepad) for `action`.
    void Pick(dl::Action action, dl::Device device);
    void ResetToDefaults();
    bool Waiting() const { return waiting_.has_value(); }
    void Refresh();

    void Wake() override;
    void FrameStep() override;
    void OnDisabled() override;

    // "A / Left", "LB / pad left": the keys as the screen and the hints show them.
    static std::string KeysText(const dl::Bindings& bindings, dl::Action action, dl::Device device);

private:
    struct Wait {
        dl::Action action;
        dl::Device device;
    };
    void StopWaiting(const std::string& status);
    std::optional<Wait> waiting_;
};
