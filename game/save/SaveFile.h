// The save file on disk: reading it whole, replacing it atomically, and moving an
// unreadable one aside. Used by SaveStore and the save tool. A replacement either
// lands completely or leaves the previous file as it was; nothing here deletes a
// player's file.
#pragma once
#include <string>

#include "game/save/SaveTable.h"

struct SaveFileRead {
    enum class Status { Missing, Loaded, Unreadable } status = Status::Missing;
    SaveTable table;
    std::string error;  // Unreadable: why
};

SaveFileRead ReadSaveFile(const std::string& path);

// Writes `bytes` to a temporary file beside `path` (the old backup's file when
// there is one to retire), keeps the current file as path + ".bak" (see
// keepBackup), then renames the temporary file over `path`. With `sync` the data
// and the folder are flushed to the disk before returning. Creates the folder
// when it is missing. On failure `path` is untouched and the backup is either as
// it was or a copy of `path`.
struct SaveFileWrite {
    bool ok = false;
    std::string error;    // !ok: why
    std::string warning;  // ok, but something short of complete (no backup kept)
};
// `keepBackup` false leaves the backup alone: the current file is known to be
// unreadable and must not replace a good backup.
SaveFileWrite WriteSaveFileAtomically(const std::string& path, const std::string& bytes, bool sync,
                                      bool keepBackup = true);

// Renames `path` to path + ".corrupt-<UTC time>" (a free name, never replacing
// anything). Returns the new name, or "" with the reason in `error`.
std::string MoveSaveFileAside(const std::string& path, std::string& error);
