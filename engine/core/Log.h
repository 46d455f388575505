// The engine log: plain lines to stderr, to a log file once one is opened, and to
// any listeners (the trace writer, tests). Error lines are marked as errors.
// Callers pass the game's diagnostic texts exactly; stderr and the listeners get
// them as they are, the file adds a UTC time stamp in front of each line.
// The file is rotated: each OpenFile starts a new one and keeps the previous runs
// as NAME.1 (the last) to NAME.<keep-1>; a file that grows past the size cap is
// rotated the same way, so the log never takes more than keep x cap bytes.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dl {

struct LogRotation {
    int keepFiles = 5;                       // this run's file and the four before it
    std::size_t maxBytes = 4 * 1024 * 1024;  // per file
};

class Log {
public:
    using Listener = std::function<void(std::string_view text, bool isError)>;

    static void Info(std::string_view text);
    static void Error(std::string_view text);

    // Rotates the files at `path` and opens a fresh one; false when it cannot be opened.
    static bool OpenFile(const std::string& path, LogRotation rotation = {});
    static void CloseFile();
    // Stderr output can be silenced (tests, benchmarks); listeners still hear every line.
    static void SetEchoToStderr(bool echo);

    // Returns a token for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

}  // namespace dl
