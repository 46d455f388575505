// The one writer of the game's stored files (the save file, its checksum list,
// the player settings, the device id), so that a crash, a kill or a full disk
// never leaves a file half written: the new text goes to a file in the same
// folder that no reader looks at, which is flushed (fsync) and closed, renamed
// over the target (replacing whatever stood there, a FIFO included), and the
// folder is flushed and the stored files persisted where that is needed (Host.h).
// Every call goes through a FileSystem, so a test can fail or stop any of them.
// What a store adds above this (a backup, a checksum list, a lock) stays in its own code.
#pragma once
#include <string>
#include <string_view>

#include "engine/platform/FileSystem.h"

namespace dl {

// Writes `text` over `path` as above; with `sync` false nothing is flushed (tests,
// benchmarks). False with `error` (the step and the system's reason) when it
// could not: `path` then holds what it held before, and no temporary file is left.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error,
                         FileSystem& fs = SystemFileSystem(), bool sync = true);

// The steps, for a store that does more between them.

// Writes `bytes` into a new file beside `path` under a fresh temporary name
// ("<path>.tmp-<pid>-<n>", the pid telling a later start whose it was; the name
// in `temp`), flushed with `sync` and closed. Nothing is left behind on failure.
bool WriteTemporaryFile(const std::string& path, std::string_view bytes, bool sync, std::string& temp,
                        std::string& error, FileSystem& fs = SystemFileSystem());
// A fresh temporary name beside `path`, as WriteTemporaryFile gives (for a second
// link to a file, say).
std::string TemporaryNameFor(const std::string& path);
// Overwrites `path` in place when it is a plain file with no other name (what is
// left beyond the new end is cut off), flushed with `sync`: no file is created or
// freed, which on a journaling file system costs several times the write itself.
// False with `error` empty when `path` is no such file (missing, a link, a file
// with other names too); with `error` set when writing it failed.
bool OverwritePlainFile(const std::string& path, std::string_view bytes, bool sync, std::string& error,
                        FileSystem& fs = SystemFileSystem());
// Renames `from` over `to` and, with `sync`, flushes the folder. On failure `from`
// is removed and `to` is as it was.
bool RenameOver(const std::string& from, const std::string& to, bool sync, std::string& error,
                FileSystem& fs = SystemFileSystem());

// Removes the temporary files beside `path` that no running writer is writing:
// those of processes that are gone, and this process's own (it is not writing
// while it calls this). Never touches `path` or any other name. Returns how many
// were removed; a file that cannot be removed is reported in `error`.
int RemoveStaleTemporaryFiles(const std::string& path, std::string& error, FileSystem& fs = SystemFileSystem());

// The folder part of `path` ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace dl
