/*
 * Builds hint texts from action names and the player's bindings, and rebuilds them only when
 * something they depend on has changed. Each frame FrameStep compares the device, the language
 * generation and the bindings with what Show last recorded, and calls Show on a difference.
 * HintText and SentenceText work from their arguments alone and both get key names from KeysOf.
 */
#include "game/ui/InputHints.h"

#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/i18n/Translate.h"
#include "engine/ui/Graphic.h"

namespace {
// The first key of each action named in `actions` ("confirm+back", "drift").
std::string KeysOf(std::string_view actions, const dl::Bindings& bindings, dl::Device device) {
    // Only a list that is exactly "drift" is expanded; it then reads as two actions, such as "A /
    // D".
    if (actions == "drift") actions = "driftLeft/driftRight";
    std::string out;
    // Takes one name a round: "/" between names shows as " / " and "+" as a comma, so
    // "confirm+back" can give "Enter, Esc".
    while (!actions.empty()) {
        const std::size_t cut = actions.find_first_of("+/");
        const std::string_view name = actions.substr(0, cut);
        const char joiner = cut == std::string_view::npos ? 0 : actions[cut];
        for (std::size_t i = 0; i < dl::kActionCount; ++i) {
            const auto action = static_cast<dl::Action>(i);
            if (name != dl::ActionName(action)) continue;
            const auto& keys = bindings.Of(action, device);
            if (!keys.empty()) out += dl::i18n::Tr(dl::KeyLabel(keys.front()));
        }
        // Must come before remove_prefix: with no joiner cut is npos, and npos + 1 wraps to 0, so
        // nothing would be removed and the loop would not end.
        if (joiner == 0) break;
        out += joiner == '/' ? " / " : ", ";
        actions.remove_prefix(cut + 1);
    }
    return out;
}
}  // namespace

std::string InputHints::HintText(const std::vector<std::string>& parts, const dl::Bindings& bindings,
                                 dl::Device device) {
    std::string out;
    for (const std::string& part : parts) {
        const std::size_t colon = part.find(':');
        // A part without a colon has no words to show and is skipped.
        if (colon == std::string::npos) continue;
        if (!out.empty()) out += " \u00b7 ";
        // The words in the player's language (extract_texts.py takes them from the parts).
        out += dl::i18n::Fill("{0}: {1}", {KeysOf(std::string_view(part).substr(0, colon), bindings, device),
                                           dl::i18n::Tr(std::string_view(part).substr(colon + 1))});
    }
    return out;
}

std::string InputHints::SentenceText(const std::string& sentence, const std::vector<std::string>& keys,
                                     const dl::Bindings& bindings, dl::Device device) {
    // Translated before filling, because the lookup needs the source text with its placeholders. A
    // placeholder the translation leaves out is passed over.
    std::string out(dl::i18n::Tr(sentence));
    // Each placeholder once, left to right as the translation orders them; a key
    // name never holds a placeholder of its own, so none is filled twice.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        const std::size_t at = out.find(mark);
        if (at != std::string::npos) out.replace(at, mark.size(), KeysOf(keys[i], bindings, device));
    }
    return out;
}

void InputHints::OnEnabled() {
    // Forces a rebuild in this very call, whatever was shown before.
    shown_ = false;
    FrameStep();
}

void InputHints::FrameStep() {
    const dl::Input& input = dl::Input::Get();
    dl::InputDevice device = input.LastDevice();
    if (device == dl::InputDevice::None) device = dl::InputDevice::Keyboard;
    // Bindings are not compared after a touch, since no touch text names a key.
    if (shown_ && device == shownFor_ && shownLanguage_ == dl::i18n::Generation() &&
        (device == dl::InputDevice::Touch || input.GetBindings() == shownWith_))
        return;
    Show(device);
}

void InputHints::Show(dl::InputDevice device) {
    const dl::Input& input = dl::Input::Get();
    // Recorded before the early returns below, so a hidden hint or one without a label is not
    // redone every frame.
    shown_ = true;
    shownFor_ = device;
    shownWith_ = input.GetBindings();
    shownLanguage_ = dl::i18n::Generation();
    const bool touch = device == dl::InputDevice::Touch;
    const bool visible = !touch || (!sentence.empty() && !touchSentence.empty());
    std::vector<dl::Graphic*> graphics;
    Object().GetComponentsInChildren(graphics, true);
    // Hides the drawing and leaves the object active, so FrameStep can bring the hint back at the
    // next key.
    for (dl::Graphic* g : graphics) g->SetShown(visible);
    if (!visible) return;
    dl::Text* t = label.Get();
    if (!t) return;
    const dl::Device keysOf = device == dl::InputDevice::Gamepad ? dl::Device::Gamepad : dl::Device::Keyboard;
    if (sentence.empty())
        t->SetText(HintText(parts, shownWith_, keysOf));
    else
        t->SetText(touch ? std::string(dl::i18n::Tr(touchSentence)) : SentenceText(sentence, keys, shownWith_, keysOf));
}
