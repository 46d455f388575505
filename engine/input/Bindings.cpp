/*
 * Keeps the table of keys per action, checks changes to it and converts it to and from JSON.
 * Rebinding looks for a conflicting holder first and writes only when there is none. Reading
 * settings starts from the defaults, lays each valid entry over them and then settles clashes in
 * action order, the earlier action winning. An action's enum value is its index into the names,
 * the titles and the entries alike, so all of them must keep the same order.
 */
#include "engine/input/Bindings.h"

#include <algorithm>

#include "engine/i18n/Translate.h"

namespace dl {
namespace {
// These are also the field names in the settings file: rename one, and an entry saved under the
// old name is reported as no action.
const char* const kNames[] = {"driftLeft", "driftRight", "confirm", "back", "pause"};
// Shown (looked up in the player's language by whoever shows them).
const char* const kTitles[] = {i18n::TrLater("DRIFT LEFT"), i18n::TrLater("DRIFT RIGHT"), i18n::TrLater("CONFIRM"),
                               i18n::TrLater("BACK"), i18n::TrLater("PAUSE")};
// Catches a name forgotten when an action is added, but not names in the wrong order.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kActionCount);

std::size_t Index(Action a) { return static_cast<std::size_t>(a); }

// Escape and pad B stand under both Back and Pause, the one pair that MayShare allows. Any other
// key given to two actions here would break the table's rule.
Bindings MakeDefaults() {
    Bindings b;
    auto set = [&b](Action a, std::vector<Key> keys, std::vector<Key> pad) {
        b.entries[Index(a)] = {std::move(keys), std::move(pad)};
    };
    // The stick steers as well; it is not a button and not rebound.
    set(Action::DriftLeft, {Key::A, Key::Left}, {Key::GamepadLeftShoulder, Key::GamepadDpadLeft});
    set(Action::DriftRight, {Key::D, Key::Right}, {Key::GamepadRightShoulder, Key::GamepadDpadRight});
    set(Action::Confirm, {Key::Enter, Key::Space}, {Key::GamepadA});
    set(Action::Back, {Key::Escape}, {Key::GamepadB});
    set(Action::Pause, {Key::Escape}, {Key::GamepadB});
    return b;
}

// One device's list from the file: names of keys of that device, one to kMaxPerDevice.
bool ReadKeys(const nlohmann::json& list, Device device, std::vector<Key>& out, std::string& why) {
    // The limit counts names before repeats are dropped, so a list with "A" five times is refused.
    if (!list.is_array() || list.empty() || list.size() > Bindings::kMaxPerDevice) {
        why = "must be a list of 1 to " + std::to_string(Bindings::kMaxPerDevice) + " names";
        return false;
    }
    // From here on out is overwritten name by name. After a failure it may hold part of the list,
    // so the caller must discard it.
    out.clear();
    for (const nlohmann::json& name : list) {
        // A value that is not a string is treated like an unknown name, and dump() can print
        // either in the message.
        const Key key = name.is_string() ? KeyFromName(name.get<std::string>()) : Key::Unknown;
        if (key == Key::Unknown) {
            why = "has " + name.dump() + ", which names no key";
            return false;
        }
        if (IsGamepadButton(key) != (device == Device::Gamepad)) {
            why = std::string("has ") + KeyName(key) + (device == Device::Gamepad ? ", a key, not a pad button"
                                                                                  : ", a pad button, not a key");
            return false;
        }
        // A repeat is dropped quietly: "A" and "a" give one key, since KeyFromName ignores case.
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
    return true;
}
}  // namespace

// Count is checked for first because it would index past the table.
const char* ActionName(Action action) { return action < Action::Count ? kNames[Index(action)] : "?"; }
const char* ActionTitle(Action action) { return action < Action::Count ? kTitles[Index(action)] : "?"; }

std::string KeyLabel(Key key) {
    // The names that are words are looked up in the player's language where shown;
    // letters, digits and the other names printed on the keys (Tab, Shift) stay.
    switch (key) {
        case Key::Left: return i18n::TrLater("Left");
        case Key::Right: return i18n::TrLater("Right");
        case Key::Up: return i18n::TrLater("Up");
        case Key::Down: return i18n::TrLater("Down");
        case Key::Space: return i18n::TrLater("Space");
        case Key::Enter: return i18n::TrLater("Enter");
        case Key::Escape: return i18n::TrLater("Esc");
        case Key::Backspace: return "Bksp";
        case Key::LeftShift: return "L-Shift";
        case Key::RightShift: return "R-Shift";
        case Key::LeftCtrl: return "L-Ctrl";
        case Key::RightCtrl: return "R-Ctrl";
        case Key::LeftAlt: return "L-Alt";
        case Key::RightAlt: return "R-Alt";
        case Key::GamepadA: return i18n::TrLater("pad A");
        case Key::GamepadB: return i18n::TrLater("pad B");
        case Key::GamepadX: return i18n::TrLater("pad X");
        case Key::GamepadY: return i18n::TrLater("pad Y");
        case Key::GamepadLeftShoulder: return "LB";
        case Key::GamepadRightShoulder: return "RB";
        case Key::GamepadBack: return i18n::TrLater("pad Back");
        case Key::GamepadStart: return i18n::TrLater("pad Start");
        case Key::GamepadDpadUp: return i18n::TrLater("pad up");
        case Key::GamepadDpadDown: return i18n::TrLater("pad down");
        case Key::GamepadDpadLeft: return i18n::TrLater("pad left");
        case Key::GamepadDpadRight: return i18n::TrLater("pad right");
        // Keys without a label of their own show their settings name, such as F1 or Tab.
        default: return KeyName(key);
    }
}

const Bindings& Bindings::Defaults() {
    // Built once on the first call, so the reference stays valid while the program runs.
    static const Bindings defaults = MakeDefaults();
    return defaults;
}

// The index is not checked, so action must be below Count.
const std::vector<Key>& Bindings::Of(Action action, Device device) const {
    const Entry& e = entries[Index(action)];
    return device == Device::Gamepad ? e.pad : e.keys;
}

// Writing through this reference makes no clash check; Rebind does that check before it writes.
std::vector<Key>& Bindings::Of(Action action, Device device) {
    Entry& e = entries[Index(action)];
    return device == Device::Gamepad ? e.pad : e.keys;
}

// An action may share with itself, so rebinding Confirm to the Enter it already holds goes
// through.
bool Bindings::MayShare(Action a, Action b) {
    return a == b || (a == Action::Back && b == Action::Pause) || (a == Action::Pause && b == Action::Back);
}

// Gives the first holder in action order. With the default table, Escape asked for Pause passes
// over Back and gives Count; asked for Confirm it gives Back.
Action Bindings::HolderOf(Key key, Action except) const {
    const Device device = IsGamepadButton(key) ? Device::Gamepad : Device::Keyboard;
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const Action other = static_cast<Action>(i);
        if (MayShare(other, except)) continue;
        const auto& list = Of(other, device);
        if (std::find(list.begin(), list.end(), key) != list.end()) return other;
    }
    return Action::Count;
}

bool Bindings::Rebind(Action action, Key key, Action* holder) {
    if (key == Key::Unknown || action >= Action::Count) return false;
    const Action other = HolderOf(key, action);
    // Written on success too, then as Count, but left alone when the key or action was refused
    // above.
    if (holder) *holder = other;
    if (other != Action::Count) return false;
    // Replaces the whole list of one device and leaves the other alone: DriftLeft on A and Left,
    // given Q, keeps only Q on the keyboard and both its pad buttons.
    Of(action, IsGamepadButton(key) ? Device::Gamepad : Device::Keyboard) = {key};
    return true;
}

Bindings Bindings::FromJson(const nlohmann::json& j, const std::string& source, std::vector<std::string>& problems) {
    Bindings b = Defaults();
    if (!j.is_object()) {
        problems.push_back(source + ": \"controls\" must be an object of actions, not " + j.dump());
        return b;
    }
    // Unknown names are only reported; the next loop asks for the known names, so they have no
    // other effect.
    for (const auto& [name, value] : j.items()) {
        std::size_t i = 0;
        while (i < kActionCount && name != kNames[i]) ++i;
        if (i == kActionCount) problems.push_back(source + ": \"controls\" has \"" + name + "\", which is no action");
    }
    for (std::size_t i = 0; i < kActionCount; ++i) {
        auto it = j.find(kNames[i]);
        if (it == j.end()) continue;
        const std::string where = source + ": \"controls\"." + kNames[i];
        if (!it->is_object()) {
            problems.push_back(where + " must be an object with \"keys\" and \"pad\"; its default stands");
            continue;
        }
        // Starting from the default lets the file give one device only: with just "keys" present,
        // the pad list stays at its default.
        Entry entry = Defaults().entries[i];
        std::string why;
        bool ok = true;
        for (Device device : {Device::Keyboard, Device::Gamepad}) {
            const char* field = device == Device::Keyboard ? "keys" : "pad";
            auto list = it->find(field);
            if (list == it->end()) continue;
            if (!ReadKeys(*list, device, device == Device::Keyboard ? entry.keys : entry.pad, why)) {
                problems.push_back(where + "." + field + " " + why + "; its default stands");
                ok = false;
                break;
            }
        }
        // An action is taken whole or not at all: a bad "pad" list also drops the "keys" read
        // before it.
        if (ok) b.entries[i] = entry;
    }
    // The later of two actions that hold one key gets its default back; should that
    // default clash too (an earlier action took one of its keys), it keeps the rest.
    for (std::size_t i = 1; i < kActionCount; ++i) {
        const Action action = static_cast<Action>(i);
        // Like HolderOf, but it looks only at actions before i, so the later of a clashing pair
        // gives way.
        auto earlierHolder = [&](Key k) {
            const Device device = IsGamepadButton(k) ? Device::Gamepad : Device::Keyboard;
            for (std::size_t e = 0; e < i; ++e) {
                const Action other = static_cast<Action>(e);
                const auto& list = b.Of(other, device);
                if (!MayShare(other, action) && std::find(list.begin(), list.end(), k) != list.end()) return other;
            }
            return Action::Count;
        };
        for (Device device : {Device::Keyboard, Device::Gamepad}) {
            std::vector<Key>& list = b.Of(action, device);
            for (Key k : list) {
                const Action other = earlierHolder(k);
                if (other == Action::Count) continue;
                problems.push_back(source + ": \"controls\"." + kNames[i] + " takes " + KeyName(k) + ", which is " +
                                   kNames[Index(other)] + "'s; its default stands");
                // This replaces the list the loop is walking, so the break below must follow. If
                // DriftLeft took Enter, Confirm gets Enter and Space back, then loses Enter and
                // keeps Space.
                list = Defaults().Of(action, device);
                std::erase_if(list, [&](Key d) { return earlierHolder(d) != Action::Count; });
                break;
            }
            // Reached when earlier actions hold all of the default keys: DriftLeft on Enter and
            // Space leaves Confirm nothing on the keyboard. ReadKeys refuses empty lists, so none
            // comes from the file itself.
            if (list.empty()) {
                problems.push_back(source + ": the controls clash beyond mending; all are back to their defaults");
                return Defaults();
            }
        }
    }
    return b;
}

// Writes KeyName's names rather than KeyLabel's short ones, because FromJson reads those back. The
// ordered type keeps the actions in table order.
nlohmann::ordered_json Bindings::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < kActionCount; ++i) {
        nlohmann::ordered_json keys = nlohmann::ordered_json::array(), pad = nlohmann::ordered_json::array();
        for (Key k : entries[i].keys) keys.push_back(KeyName(k));
        for (Key k : entries[i].pad) pad.push_back(KeyName(k));
        j[kNames[i]] = {{"keys", keys}, {"pad", pad}};
    }
    return j;
}

}  // namespace dl
