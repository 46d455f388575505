/*
 * Sends each log line to stderr, to a size-capped file and to listeners, all through Emit and one
 * process-wide state guarded by a mutex. OpenFile only records the path and limits; RunFile
 * rotates the old files and creates the new one when the first line arrives. CloseFile clears the
 * path, so later lines reach only stderr and the listeners.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

namespace dl {
namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;  // empty: no log file for this run
    bool opened = false;  // the run's file has been made (or tried)
    LogRotation rotation;
    std::size_t written = 0;
    std::size_t leftOut = 0;  // lines past the cap
    LogLevel stderrLevel = LogLevel::Warning;
    bool echo = true;
    int nextToken = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};
LogState& State() {
    // Built on first call, so logging works even from another file's static initialisers.
    static LogState state;
    return state;
}

// "2026-12-24T09:38:01.123Z"
std::string TimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder keeps the part below one second: a count ending in 5123 gives 123, and a
    // remainder of 7 prints as 007.
    const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", millis);
    return text;
}

const char* Mark(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Info: break;
    }
    return "";
}

// NAME.<keep-2> → NAME.<keep-1>, ..., NAME → NAME.1; the oldest goes.
void Rotate(const std::string& path, int keepFiles) {
    namespace fs = std::filesystem;
    // Errors land here and are ignored, since on early runs some of the numbered files do not
    // exist yet.
    std::error_code ec;
    if (keepFiles <= 1) {
        fs::remove(path, ec);
        return;
    }
    fs::remove(path + "." + std::to_string(keepFiles - 1), ec);
    // Runs from the highest number down so that no file is overwritten before it has moved. With
    // keepFiles 3, ".2" is removed, ".1" becomes ".2", then the current file becomes ".1".
    for (int i = keepFiles - 2; i >= 1; --i)
        fs::rename(path + "." + std::to_string(i), path + "." + std::to_string(i + 1), ec);
    fs::rename(path, path + ".1", ec);
}

// With the mutex held: the run's file, made at its first line.
std::FILE* RunFile(LogState& s) {
    if (!s.opened && !s.path.empty()) {
        // Set before the attempt, so a failed fopen is not retried, with another rotation, at
        // every later line.
        s.opened = true;
        Rotate(s.path, s.rotation.keepFiles);
        s.file = std::fopen(s.path.c_str(), "w");
        s.written = 0;
        s.leftOut = 0;
    }
    return s.file;
}

// With the mutex held.
void WriteLine(LogState& s, LogLevel level, std::string_view text) {
    // The precision argument bounds the text, because a string_view need not end in a null
    // character.
    const int n = std::fprintf(s.file, "%s %s%.*s\n", TimeStamp().c_str(), Mark(level), int(text.size()), text.data());
    if (n > 0) s.written += static_cast<std::size_t>(n);
    // Flushed per line, so what was logged is handed to the system even if the process then
    // crashes.
    std::fflush(s.file);
}

void Emit(LogLevel level, std::string_view text, bool final) {
    LogState& s = State();
    std::vector<std::pair<int, Log::Listener>> listeners;
    {
        std::lock_guard lock(s.mutex);
        // The level filter applies to stderr alone; the file and the listeners get every level.
        if (s.echo && level >= s.stderrLevel)
            std::fprintf(stderr, "%s%.*s\n", Mark(level), int(text.size()), text.data());
        if (RunFile(s)) {
            if (final && s.leftOut > 0) {
                WriteLine(s, LogLevel::Warning, std::to_string(s.leftOut) + " lines were left out past the cap");
                s.leftOut = 0;
            }
            // The test counts the text without its time stamp and mark. With a cap of 1000 and 950
            // written, a 40-byte info line passes (990) and brings the file to 1016. A final line
            // skips the test.
            if (final || s.written + text.size() < s.rotation.maxBytes) {
                // Only the first line left out writes the notice; the later ones just raise the
                // count.
                WriteLine(s, level, text);
            } else if (s.leftOut++ == 0) {
                WriteLine(s, LogLevel::Warning, "the log of this run reached its cap of " +
                                                    std::to_string(s.rotation.maxBytes) +
                                                    " bytes; later lines are left out of the file");
            }
        }
        if (s.listeners.empty()) return;
        // Copied so that listeners run without the lock: one may log or remove itself without
        // deadlock. One removed by another thread meanwhile can still get this line.
        listeners = s.listeners;
    }
    for (auto& [token, listener] : listeners) listener(text, level == LogLevel::Error);
}
}  // namespace

void Log::Info(std::string_view text) { Emit(LogLevel::Info, text, false); }
void Log::Warning(std::string_view text) { Emit(LogLevel::Warning, text, false); }
void Log::Error(std::string_view text) { Emit(LogLevel::Error, text, false); }
void Log::Write(LogLevel level, std::string_view text) { Emit(level, text, false); }
void Log::Final(LogLevel level, std::string_view text) { Emit(level, text, true); }

bool Log::OpenFile(const std::string& path, LogRotation rotation) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.opened = false;
    s.rotation = rotation;
    s.written = 0;
    s.leftOut = 0;
    // A bare file name has no parent, so the current folder is tested instead. The result speaks
    // for the folder only, as the file is not made yet.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file && s.leftOut > 0)
        WriteLine(s, LogLevel::Warning, std::to_string(s.leftOut) + " lines were left out past the cap");
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
    s.opened = false;
}

void Log::SetStderrLevel(LogLevel lowest) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrLevel = lowest;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens only count up, so an old token does not match a later listener.
    int token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(listener));
    return token;
}

void Log::RemoveListener(int token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [token](const auto& entry) { return entry.first == token; });
}

}  // namespace dl
