#include "app/RunEnd.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/RunControl.h"

namespace {
const char* gReason = nullptr;
}

void NoteRunEnd(const char* reason) { gReason = reason; }

void EndRunLog(int exitCode) {
    std::string line = std::string("run ended: ") + (gReason ? gReason : exitCode == 0 ? "done" : "failed");
    if (dl::RunControl::Failed()) line += " (" + dl::RunControl::Reason() + ")";
    line += ", exit " + std::to_string(exitCode);
    // Info: the failure itself was said as an error when it happened.
    dl::Log::Final(dl::LogLevel::Info, line);
    gReason = nullptr;
}
