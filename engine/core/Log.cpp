/*
 * Sends each log line to stderr, to the open file and to the listeners, in that order. One mutex
 * guards the shared state, and it is released before the listeners are called. Both opening a file
 * and outgrowing the size cap go through OpenFresh, which rotates the older files first.
 */
#include "engine/core/Log.h"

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
    std::string path;
    LogRotation rotation;
    std::size_t written = 0;
    bool echo = true;
    int nextToken = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};
LogState& State() {
    static LogState state;
    return state;
}

// "2026-12-24T09:38:01.123Z"
std::string TimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Keeps only the part below one second: 5123 ms gives 123.
    const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", millis);
    return text;
}

// NAME.<keep-2> → NAME.<keep-1>, ..., NAME → NAME.1; the oldest goes.
void Rotate(const std::string& path, int keepFiles) {
    namespace fs = std::filesystem;
    // Errors are ignored on purpose of the chain: early runs have fewer old files, and a missing
    // one must not stop the other renames.
    std::error_code ec;
    if (keepFiles <= 1) {
        fs::remove(path, ec);
        return;
    }
    fs::remove(path + "." + std::to_string(keepFiles - 1), ec);
    // Goes from the highest number down so that no file is overwritten before it has moved. With
    // keepFiles 5, .4 is removed, then .3 becomes .4, .2 becomes .3 and .1 becomes .2.
    for (int i = keepFiles - 2; i >= 1; --i)
        fs::rename(path + "." + std::to_string(i), path + "." + std::to_string(i + 1), ec);
    fs::rename(path, path + ".1", ec);
}

// With the mutex held.
bool OpenFresh(LogState& s) {
    Rotate(s.path, s.rotation.keepFiles);
    s.file = std::fopen(s.path.c_str(), "w");
    s.written = 0;
    return s.file != nullptr;
}

void Write(std::string_view text, bool isError) {
    LogState& s = State();
    std::vector<std::pair<int, Log::Listener>> listeners;
    {
        std::lock_guard lock(s.mutex);
        const char* mark = isError ? "error: " : "";
        if (s.echo) std::fprintf(stderr, "%s%.*s\n", mark, int(text.size()), text.data());
        if (s.file) {
            // Checked before writing, so the line that crosses the cap stays whole in the old file
            // and the next line opens the new one.
            if (s.written > s.rotation.maxBytes) {
                std::fclose(s.file);
                s.file = nullptr;
                OpenFresh(s);
            }
            // Tested again because OpenFresh may have failed; the line then still reaches the
            // listeners.
            if (s.file) {
                const int n = std::fprintf(s.file, "%s %s%.*s\n", TimeStamp().c_str(), mark, int(text.size()), text.data());
                if (n > 0) s.written += static_cast<std::size_t>(n);
                // Flushed line by line, so the last lines are not left in the stdio buffer if the
                // process dies.
                std::fflush(s.file);
            }
        }
        if (s.listeners.empty()) return;
        // Listeners are called from a copy, outside the lock, because one that logs, or removes
        // itself, would otherwise lock the same non-recursive mutex again. A listener removed
        // meanwhile can still receive this line.
        listeners = s.listeners;
    }
    for (auto& [token, listener] : listeners) listener(text, isError);
}
}  // namespace

void Log::Info(std::string_view text) { Write(text, false); }
void Log::Error(std::string_view text) { Write(text, true); }

bool Log::OpenFile(const std::string& path, LogRotation rotation) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Closed before the rotation, since the new path may be the file that is open now.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.rotation = rotation;
    return OpenFresh(s);
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

// Tokens count up from 1 and are not handed out again after a removal, so an old token cannot
// remove a newer listener.
int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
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
