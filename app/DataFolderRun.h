// The data folder's lock for one run of the game, taken by RunGame before the
// log is opened: a second copy on the same folder says so in one line (and in a
// message box when a person started it) and ends with exit 1, leaving the first
// copy's save and logs alone.
#pragma once
#include "app/CommandLine.h"
#include "game/save/DataFolderLock.h"

// False when the run must end (RunControl holds the reason).
bool LockDataFolderForRun(DataFolderLock& lock, const Options& options);
