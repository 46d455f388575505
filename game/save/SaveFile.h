// The save file on disk: reading it whole (checked against the checksum list
// beside it), replacing it atomically with a backup, keeping unreadable files
// aside. Its temporary files, and clearing those that earlier runs left, belong
// to the writer (engine/platform/FileWrite.h).
// Used by SaveStore and the save tool; every call that touches a file goes
// through a dl::FileSystem. What holds at every instant, crashes included:
// data.dat or data.dat.bak holds the last completed save or the one before it,
// and nothing here deletes a player's file.
#pragma once
#include <string>

#include "game/save/SaveChecksums.h"
#include "engine/platform/FileSystem.h"
#include "game/save/SaveTable.h"

struct SaveFileRead {
    enum class Status {
        Missing,       // no file at the path
        Loaded,        // read and parsed
        Unreadable,    // the bytes are not a save file (damaged, wrong kind of file)
        Inaccessible,  // the system refused or failed to read it (permission, I/O error)
    } status = Status::Missing;
    SaveTable table;
    std::string error;  // Unreadable, Inaccessible: why
};

// The file as its format reads, whatever its checksum says (tests, inspection).
SaveFileRead ReadSaveFile(const std::string& path, dl::FileSystem& fs = dl::SystemFileSystem());
// The file as the game reads it: a file `sums` does not vouch for is Unreadable
// (damaged) before its bytes are parsed.
SaveFileRead ReadCheckedSaveFile(const std::string& path, const SaveChecksums& sums,
                                 dl::FileSystem& fs = dl::SystemFileSystem());
// The checksum list kept beside `savePath` (see SaveChecksums.h).
SaveChecksums ReadSaveChecksums(const std::string& savePath, dl::FileSystem& fs = dl::SystemFileSystem());

struct SaveFileWrite {
    bool ok = false;
    std::string error;    // !ok: why
    std::string warning;  // ok, but something short of complete (the backup was not refreshed)
};
// Writes `bytes` to a file beside `path` that no reader looks at (path + ".spare",
// the backup before last, when there is one; else a new temporary file), writes
// the checksum list (path + ".sum") naming the new file and those now under the
// two names (a file the old list does not vouch for is left out of it), makes
// the current file the backup path + ".bak" (one rename over the old backup, so a
// backup is there at every instant), renames the new file over `path` and keeps
// the old backup's file as the next spare. With `sync` the data and the folder
// are flushed to the disk. Creates the folder when missing.
// On failure `path` and the backup each hold what they held before or the
// previous file. `keepBackup` false leaves the backup alone: the current file is
// known to be bad and must not replace a good backup.
SaveFileWrite WriteSaveFileAtomically(const std::string& path, const std::string& bytes, bool sync,
                                      bool keepBackup = true, dl::FileSystem& fs = dl::SystemFileSystem());

// Renames `path` to path + ".corrupt-<UTC time>" (a free name, never replacing
// anything). Returns the new name, or "" with the reason in `error`.
std::string MoveSaveFileAside(const std::string& path, std::string& error, dl::FileSystem& fs = dl::SystemFileSystem());
// The same name, but `path` stays where it is (a second link to the file, or a
// copy where links are not possible).
std::string KeepSaveFileCopyAside(const std::string& path, std::string& error, dl::FileSystem& fs = dl::SystemFileSystem());
