// The run trace: one JSON object a line with "frame", "t" and "event", written by
// headless runs (--trace). Emitters call Trace::Emit; when no sink is set the call
// costs one branch, so per-frame code may trace freely. The sink and the clock are
// the current engine context's: a fresh context traces nothing.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace dl {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::ordered_json& line)>;

    static bool Enabled();
    // The fields are merged after "frame", "t" and "event".
    static void Emit(std::string_view event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    static void SetSink(Sink sink);  // an empty sink turns tracing off
    // The frame loop reports its clock so every line carries frame number and time.
    static void SetClock(long long frame, double time);
};

}  // namespace dl
