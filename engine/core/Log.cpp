#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace dl {
namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echo = true;
    int nextToken = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};
LogState& State() {
    static LogState state;
    return state;
}

void Write(std::string_view text, bool isError) {
    LogState& s = State();
    std::vector<std::pair<int, Log::Listener>> listeners;
    {
        std::lock_guard lock(s.mutex);
        const char* mark = isError ? "error: " : "";
        if (s.echo) std::fprintf(stderr, "%s%.*s\n", mark, int(text.size()), text.data());
        if (s.file) {
            std::fprintf(s.file, "%s%.*s\n", mark, int(text.size()), text.data());
            std::fflush(s.file);
        }
        if (s.listeners.empty()) return;
        listeners = s.listeners;
    }
    for (auto& [token, listener] : listeners) listener(text, isError);
}
}  // namespace

void Log::Info(std::string_view text) { Write(text, false); }
void Log::Error(std::string_view text) { Write(text, true); }

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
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
