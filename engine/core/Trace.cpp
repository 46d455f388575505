/*
 * Builds trace lines and hands them to the sink held in the current engine context. Enabled and
 * Emit look the state up without making it, while SetSink and SetClock go through State, which
 * needs a current context.
 */
#include "engine/core/Trace.h"

#include "engine/core/EngineContext.h"

namespace dl {
namespace {
struct TraceState {
    Trace::Sink sink;
    long long frame = 0;
    double time = 0;
};
// The current context's; none made yet reads as tracing off.
TraceState* StateIfAny() {
    EngineContext* context = EngineContext::CurrentOrNull();
    return context ? context->PartIfMade<TraceState>(ContextSlot::Trace) : nullptr;
}
TraceState& State() { return EngineContext::Current().Part<TraceState>(ContextSlot::Trace); }
}  // namespace

bool Trace::Enabled() {
    const TraceState* s = StateIfAny();
    return s && s->sink;
}

void Trace::Emit(std::string_view event, nlohmann::ordered_json fields) {
    TraceState* state = StateIfAny();
    if (!state || !state->sink) return;
    TraceState& s = *state;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = s.frame;
    line["t"] = s.time;
    line["event"] = std::string(event);
    // Fields that are not an object are dropped. One named "frame", "t" or "event" replaces the
    // value set above.
    if (fields.is_object())
        for (auto& [key, value] : fields.items()) line[key] = value;
    s.sink(line);
}

void Trace::SetSink(Sink sink) {
    // Turning tracing off must not make a state just to hold an empty sink.
    if (!sink && !StateIfAny()) return;  // already off
    State().sink = std::move(sink);
}

void Trace::SetClock(long long frame, double time) {
    State().frame = frame;
    State().time = time;
}

}  // namespace dl
