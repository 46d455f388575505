// The file-system calls the save path makes, behind one small interface: the
// save file code goes through it for every call that changes or reads a file,
// so a test can make any one of them fail or stop dead. Calls answer as the
// POSIX ones do: -1 (or a negative count) with errno set on failure.
#pragma once
#include <cstddef>
#include <string>

class SaveFileSystem {
public:
    virtual ~SaveFileSystem() = default;
    virtual int Open(const std::string& path, int flags, unsigned mode) = 0;
    virtual long Read(int fd, void* buffer, std::size_t size) = 0;
    // Writes at `offset` (pwrite).
    virtual long Write(int fd, const void* data, std::size_t size, long long offset) = 0;
    virtual int Truncate(int fd, long long size) = 0;
    // Flushes the file's data to the disk (fdatasync).
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    // Flushes the folder's entries (renames, links) to the disk.
    virtual int SyncFolder(const std::string& folder) = 0;
};

// The real calls; one object for the whole program.
SaveFileSystem& SystemFileSystem();
