// Why exit and not play on without saving: a player who starts the game twice
// has it open already, and a second window whose progress silently does not
// stick would cost more than the one line that sends them back to the first.
#include "app/DataFolderRun.h"

#include "app/FatalMessage.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RunControl.h"

bool LockDataFolderForRun(DataFolderLock& lock, const Options& options) {
    const std::string folder = dl::Platform::DataFolder();
    std::string detail;
    switch (lock.Lock(folder, std::chrono::milliseconds(0), detail)) {
        case DataFolderLock::Outcome::Locked:
            return true;
        case DataFolderLock::Outcome::NotPossible:
            // Saving there will say what is wrong with the folder; the run goes on.
            dl::Log::Info("Not locking the data folder: " + detail);
            return true;
        case DataFolderLock::Outcome::HeldElsewhere:
            break;
    }
    const std::string problem = "Driftline is already running with the data folder " + folder +
                                "; close that copy first, or give this one another folder with --data-dir";
    dl::RunControl::Fail(problem);
    if (IsInteractiveRun(options)) ShowFatalMessage(problem);
    return false;
}
