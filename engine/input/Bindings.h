// The player's controls: the keyboard keys and the gamepad buttons that stand for
// each action the game reads (drift left, drift right, confirm, back, pause). The
// defaults are the game's standing keys. The rebind screen changes them, the player's
// settings file keeps them (PlayerSettings), and Input holds the table in use, so
// every reader asks Input::ActionHeld / ActionWentDown rather than naming a key.
// What must hold: no key serves two actions that are read at the same moment; back
// and pause may share one (pause is read only while driving, back only on screens).
#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/Key.h"

namespace dl {

enum class Action : std::uint8_t { DriftLeft, DriftRight, Confirm, Back, Pause, Count };
enum class Device : std::uint8_t { Keyboard, Gamepad };

constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::Count);

// "driftLeft", "driftRight", "confirm", "back", "pause": the settings file's names.
const char* ActionName(Action action);
// "DRIFT LEFT" ...: as the rebind screen shows it.
const char* ActionTitle(Action action);
// How a hint names a key: "Enter", "Esc", "A", "Left", "pad A", "LB" ...
std::string KeyLabel(Key key);

struct Bindings {
    static constexpr std::size_t kMaxPerDevice = 4;

    struct Entry {
        std::vector<Key> keys;  // keyboard
        std::vector<Key> pad;   // gamepad buttons
        bool operator==(const Entry&) const = default;
    };
    std::array<Entry, kActionCount> entries;

    static const Bindings& Defaults();

    const std::vector<Key>& Of(Action action, Device device) const;
    std::vector<Key>& Of(Action action, Device device);
    // Whether the two actions may hold the same key (themselves, or back and pause).
    static bool MayShare(Action a, Action b);
    // The other action that already holds `key` and may not share it; Count when none.
    Action HolderOf(Key key, Action except) const;
    // Makes `key` the one key of `action` on its device (keyboard or gamepad, by the
    // key). Refused, the table unchanged, when another action holds it (`*holder`
    // then names that action) or the key is Unknown.
    bool Rebind(Action action, Key key, Action* holder = nullptr);
    void ResetToDefaults() { *this = Defaults(); }

    // The settings file's "controls" object: {"driftLeft": {"keys": ["A", "Left"],
    // "pad": ["GamepadLeftShoulder", ...]}, ...}. An action that is missing keeps its
    // default quietly; one that is wrong (not an object, an unknown key, a pad button
    // among the keys or the reverse, none at all, too many) or that takes a key of
    // another action is named in `problems` and has its default again; nothing else
    // is lost.
    static Bindings FromJson(const nlohmann::json& j, const std::string& source, std::vector<std::string>& problems);
    nlohmann::ordered_json ToJson() const;
    bool operator==(const Bindings&) const = default;
};

}  // namespace dl
