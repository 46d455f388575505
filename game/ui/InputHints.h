// A screen's key hints as the input in use reads them: with a keyboard the player's
// keys ("Enter: play · Esc: settings · A / D: drift"), with a gamepad its buttons
// ("pad A: play · pad B: settings · LB / RB: drift"), after a touch nothing (the
// band and its text are not drawn), until a key or a button is used again. The keys
// come from the player's controls, so a rebound key shows at once.
// On the hint's band; `parts` are "actions:words", the actions joined by "+"
// ("confirm:play", "confirm+back:resume"), "drift" standing for the two drift actions.
// The words and the key names that are words show in the player's language, again
// at once when it changes. Before any input a desktop shows the keys; the browser
// starts as touch (BrowserLoop).
// A hint that is a sentence of its own ("Hold A or D to drift") sets `sentence`: a
// source text whose {0}, {1}, ... are the keys of each entry of `keys` (action lists
// as in `parts`: "drift", "back", "driftLeft"); after a touch it reads
// `touchSentence`, which names no keys, or is hidden as a band is when that is empty.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

class InputHints : public dl::Component {
public:
    dl::Ref<dl::Text> label;
    std::vector<std::string> parts;
    std::string sentence;
    std::vector<std::string> keys;
    std::string touchSentence;

    // The hint for `device` (Keyboard or Gamepad) with `bindings`.
    static std::string HintText(const std::vector<std::string>& parts, const dl::Bindings& bindings,
                                dl::Device device);
    // `sentence` in the player's language with the keys of each of `keys` filled in.
    static std::string SentenceText(const std::string& sentence, const std::vector<std::string>& keys,
                                    const dl::Bindings& bindings, dl::Device device);

    void OnEnabled() override;
    void FrameStep() override;

private:
    void Show(dl::InputDevice device);
    dl::InputDevice shownFor_ = dl::InputDevice::None;
    dl::Bindings shownWith_;
    std::uint32_t shownLanguage_ = 0;  // i18n::Generation() when shown
    bool shown_ = false;
};
