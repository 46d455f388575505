// The file-system calls the game's stored files make (the save file, the player
// settings, the device id), behind one small interface: the writers and readers
// of those files go through it for every call that changes, reads or inspects a
// file, so a test can make any one of them fail or stop dead. Calls answer as the
// POSIX ones do: -1 (or a negative count) with errno set on failure.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dl {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int Open(const std::string& path, int flags, unsigned mode) = 0;
    virtual long Read(int fd, void* buffer, std::size_t size) = 0;
    // Writes at `offset` (pwrite).
    virtual long Write(int fd, const void* data, std::size_t size, long long offset) = 0;
    virtual int Truncate(int fd, long long size) = 0;
    // Flushes the file's data and size to the disk (fsync).
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    // Flushes the folder's entries (renames, links) to the disk, and persists the
    // stored files where the system keeps them elsewhere (Host.h).
    virtual int SyncFolder(const std::string& folder) = 0;
    // What stands at `path` itself, a link not followed (lstat).
    virtual int Lstat(const std::string& path, struct stat& out) = 0;
    // What the open file is (fstat).
    virtual int Fstat(int fd, struct stat& out) = 0;
    // Creates the folder and those above it; 0 when it exists afterwards.
    virtual int MakeFolders(const std::string& folder) = 0;
    // The names in the folder (no "." or "..").
    virtual int ListFolder(const std::string& folder, std::vector<std::string>& names) = 0;
    // Whether process `pid` is running (kill with signal 0): a temporary file
    // named after a running process is still being written.
    virtual bool IsProcessRunning(int pid) = 0;
};

// The real calls; one object for the whole program.
FileSystem& SystemFileSystem();

// Closes a descriptor through the seam when it goes, unless Close() was called
// (whose result a writer checks, since closing can report a late write error).
class ScopedFd {
public:
    ScopedFd(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
    ~ScopedFd() {
        if (fd_ >= 0) fs_.Close(fd_);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return fd_; }
    int Close() {
        const int rc = fs_.Close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    FileSystem& fs_;
    int fd_;
};

}  // namespace dl
