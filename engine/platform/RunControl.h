// A run that cannot go on (no content, not even the first car loads): whoever
// finds it records the reason and the exit code here; the frame drivers in app/
// end the run after the current frame, show the reason (a message box when a
// window is open, stderr always) and exit with the code. Main thread only.
#pragma once
#include <string>

namespace dl {

class RunControl {
public:
    // The first failure wins: a later one is only logged.
    static void Fail(const std::string& reason, int exitCode = 1);
    static bool Failed();
    static const std::string& Reason();
    static int ExitCode();  // 0 while nothing failed
    static void Reset();    // a new run (tests)
};

}  // namespace dl
