// The engine log: lines at three levels (info, warning, error) to stderr, to the
// run's log file and to any listeners (the trace writer, tests). Callers pass the
// game's diagnostic texts exactly; stderr and listeners get them as they are, the
// file adds a UTC time stamp in front of each line. By default stderr carries
// warnings and errors only (SetStderrLevel(Info) for all); the file carries all.
// The file is made at a run's first line, so a run that says nothing leaves none:
// then the earlier runs move up (NAME.1 is the one before, up to NAME.<keep-1>).
// A run's own file stops at its cap (a flood of errors cannot push the earlier
// runs out); the lines left out are counted, and Final lines are written past it.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dl {

struct LogRotation {
    int keepFiles = 5;                       // this run's file and the four before it
    std::size_t maxBytes = 4 * 1024 * 1024;  // per run
};

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
public:
    using Listener = std::function<void(std::string_view text, bool isError)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // A run's closing words (why it ended): written to the file even past its cap,
    // after a count of the lines the cap left out.
    static void Final(LogLevel level, std::string_view text);

    // Names the run's file; it is made (and the earlier runs rotated) at the first
    // line. False when its folder cannot be written.
    static bool OpenFile(const std::string& path, LogRotation rotation = {});
    static void CloseFile();
    // The lowest level stderr shows (Warning unless set); listeners and the file hear all.
    static void SetStderrLevel(LogLevel lowest);
    // Stderr output can be silenced altogether (tests, benchmarks).
    static void SetEchoToStderr(bool echo);

    // Returns a token for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

}  // namespace dl
