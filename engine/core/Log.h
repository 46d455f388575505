// The engine log: plain lines to stderr, to a log file once one is opened, and to
// any listeners (the trace writer, tests). Error lines are marked as errors.
// Callers pass the game's diagnostic texts exactly; the log adds no decoration
// to what listeners receive.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace dl {

class Log {
public:
    using Listener = std::function<void(std::string_view text, bool isError)>;

    static void Info(std::string_view text);
    static void Error(std::string_view text);

    // Opens (appending) the log file; returns false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Stderr output can be silenced (tests, benchmarks); listeners still hear every line.
    static void SetEchoToStderr(bool echo);

    // Returns a token for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

}  // namespace dl
