/*
 * Holds the process-wide sink and clock and builds trace lines from them: SetClock stores frame
 * and time, and Emit stamps both on the line it hands to the sink.
 */
#include "engine/core/Trace.h"

namespace dl {
namespace {
struct TraceState {
    Trace::Sink sink;
    long long frame = 0;
    double time = 0;
};
TraceState& State() {
    static TraceState state;
    return state;
}
}  // namespace

bool Trace::Enabled() { return static_cast<bool>(State().sink); }

void Trace::Emit(std::string_view event, nlohmann::ordered_json fields) {
    TraceState& s = State();
    if (!s.sink) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = s.frame;
    line["t"] = s.time;
    line["event"] = std::string(event);
    // A field named like one of the three above replaces its value; anything but an object adds
    // nothing.
    if (fields.is_object())
        for (auto& [key, value] : fields.items()) line[key] = value;
    s.sink(line);
}

void Trace::SetSink(Sink sink) { State().sink = std::move(sink); }

void Trace::SetClock(long long frame, double time) {
    State().frame = frame;
    State().time = time;
}

}  // namespace dl
