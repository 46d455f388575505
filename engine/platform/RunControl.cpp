/*
 * Keeps one failure record for the whole process, in which a non-zero exit code is itself the
 * failed flag, so the flag and the code cannot disagree.
 */
#include "engine/platform/RunControl.h"

#include "engine/core/Log.h"

namespace dl {
namespace {
struct RunState {
    std::string reason;
    int exitCode = 0;
};
RunState& State() {
    static RunState state;
    return state;
}
}  // namespace

void RunControl::Fail(const std::string& reason, int exitCode) {
    RunState& s = State();
    Log::Error(reason);
    if (s.exitCode != 0) return;
    s.reason = reason;
    s.exitCode = exitCode != 0 ? exitCode : 1;  // a failure never exits 0
}

bool RunControl::Failed() { return State().exitCode != 0; }
const std::string& RunControl::Reason() { return State().reason; }
int RunControl::ExitCode() { return State().exitCode; }
// Clears the reason along with the code, so the next Fail is recorded again.
void RunControl::Reset() { State() = {}; }

}  // namespace dl
