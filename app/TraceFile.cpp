/*
 * Installs a sink that writes each trace line to a file, and fails the run at the first write
 * error. Open and Close come in pairs, and the destructor closes whatever is still open.
 */
#include "app/TraceFile.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Trace.h"
#include "engine/platform/RunControl.h"

TraceFile::~TraceFile() { Close(); }

bool TraceFile::Open(const std::string& path, std::string& error) {
    Close();
    failed_ = false;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    dl::Trace::SetSink([this](const nlohmann::ordered_json& line) {
        if (failed_) return;
        const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        // Cleared so that an older error is not reported as this one; Fail turns a zero into EIO.
        errno = 0;
        const bool written = std::fprintf(file_, "%s\n", text.c_str()) >= 0;
        if (!written || std::fflush(file_) != 0) Fail(errno);
    });
    return true;
}

void TraceFile::Fail(int error) {
    failed_ = true;  // first: the failure's own log line reaches this sink again
    dl::RunControl::Fail("cannot write the trace file " + path_ + ": " + std::strerror(error ? error : EIO));
}

bool TraceFile::Close() {
    if (!file_) return !failed_;
    // The sink goes first, so no line can reach a closed file.
    dl::Trace::SetSink({});
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed && !failed_) Fail(errno);
    return !failed_;
}
