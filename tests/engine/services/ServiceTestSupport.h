// Helpers shared by the service tests: capture of trace lines and log lines for
// the length of a test, and a scratch data folder that is removed afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Platform.h"

namespace dltest {

struct TraceCapture {
    std::vector<nlohmann::ordered_json> lines;
    TraceCapture() {
        dl::Trace::SetSink([this](const nlohmann::ordered_json& line) { lines.push_back(line); });
    }
    ~TraceCapture() { dl::Trace::SetSink({}); }
    std::vector<nlohmann::ordered_json> Events(const std::string& event) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& l : lines)
            if (l["event"] == event) out.push_back(l);
        return out;
    }
};

struct LogCapture {
    struct Line {
        std::string text;
        bool error;
    };
    std::vector<Line> lines;
    int token;
    LogCapture() {
        dl::Log::SetEchoToStderr(false);
        token = dl::Log::AddListener([this](std::string_view text, bool isError) {
            lines.push_back({std::string(text), isError});
        });
    }
    ~LogCapture() {
        dl::Log::RemoveListener(token);
        dl::Log::SetEchoToStderr(true);
    }
    int Errors() const {
        int n = 0;
        for (const auto& l : lines) n += l.error ? 1 : 0;
        return n;
    }
    bool HasErrorContaining(const std::string& part) const {
        for (const auto& l : lines)
            if (l.error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

// A fresh folder under the system temp folder; the data folder points into it.
struct ScratchFolder {
    std::filesystem::path root;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dl-services-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        dl::Platform::SetDataFolder("");
    }
};

}  // namespace dltest
