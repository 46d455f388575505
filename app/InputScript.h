// Input scripts for headless runs: one event a line, "FRAME VERB ARGS", '#' starts
// a comment. Verbs: key NAME down|up · pointer down X Y · pointer move X Y ·
// pointer up · press OPERATION · pause true|false · quit. Frames are counted from
// 1 and must not go backwards. Parsing reports the first bad line by number.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

struct ScriptEvent {
    enum class Verb { Key, PointerDown, PointerMove, PointerUp, Press, Pause, Quit };
    long long frame = 0;
    Verb verb = Verb::Quit;
    dl::Key key = dl::Key::Unknown;
    bool down = false;  // key down, or pause true
    dl::Vec2 position;
    std::string operation;
    int line = 0;
};

struct InputScript {
    std::vector<ScriptEvent> events;  // in frame order

    // Nullopt with `error` set ("line 3: unknown verb \"jump\"") when the text is bad.
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);
    // Only a regular file of at most kMaxScriptBytes is read.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);
    static constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;
};
