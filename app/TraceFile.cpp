/*
 * Routes trace lines to a file: Open installs a sink that captures this object, and Close removes
 * it before closing the file.
 */
#include "app/TraceFile.h"

#include "engine/core/Trace.h"

TraceFile::~TraceFile() { Close(); }

bool TraceFile::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    dl::Trace::SetSink([this](const nlohmann::ordered_json& line) {
        // The replace handler substitutes invalid UTF-8, where the default strict one would throw.
        std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        std::fprintf(file_, "%s\n", text.c_str());
        std::fflush(file_);
    });
    return true;
}

void TraceFile::Close() {
    if (!file_) return;
    dl::Trace::SetSink({});
    std::fclose(file_);
    file_ = nullptr;
}
