// A dl::FileSystem on the real calls that makes one chosen call fail (FailOne) or
// every call from a chosen one on (StopDead: a kill, nothing after it happens),
// counting calls from 1. The fault-injection tests of the save file and of the
// writer's other stored files (settings, device id) run their work once per call.
#pragma once
#include <cerrno>

#include "engine/platform/FileSystem.h"

namespace dltest {

class FaultyFileSystem final : public dl::FileSystem {
public:
    enum class Mode { Off, FailOne, StopDead };
    FaultyFileSystem(Mode mode, int at) : mode_(mode), at_(at) {}

    int Calls() const { return calls_; }
    bool Stopped() const { return mode_ == Mode::StopDead && calls_ >= at_; }

    int Open(const std::string& path, int flags, unsigned mode) override {
        if (Hit()) return Fail(EIO);
        return real_.Open(path, flags, mode);
    }
    long Read(int fd, void* buffer, std::size_t size) override {
        if (Hit()) return Fail(EIO);
        return real_.Read(fd, buffer, size);
    }
    long Write(int fd, const void* data, std::size_t size, long long offset) override {
        if (Hit()) {
            // A process killed in a write leaves part of it behind.
            if (mode_ == Mode::StopDead && calls_ == at_) real_.Write(fd, data, size / 2, offset);
            return Fail(mode_ == Mode::FailOne ? ENOSPC : EIO);
        }
        return real_.Write(fd, data, size, offset);
    }
    int Truncate(int fd, long long size) override { return Hit() ? Fail(EIO) : real_.Truncate(fd, size); }
    // Flushes are counted and can fail, but do not reach the disk: what a later
    // process sees does not depend on them, and the test stays quick.
    int Sync(int) override { return Hit() ? Fail(EIO) : 0; }
    int Close(int fd) override {
        // The descriptor goes either way, as it does when a process dies.
        int rc = real_.Close(fd);
        return Hit() ? Fail(EIO) : rc;
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Hit() ? Fail(EIO) : real_.Rename(from, to);
    }
    int Link(const std::string& from, const std::string& to) override { return Hit() ? Fail(EIO) : real_.Link(from, to); }
    int Unlink(const std::string& path) override { return Hit() ? Fail(EIO) : real_.Unlink(path); }
    int SyncFolder(const std::string&) override { return Hit() ? Fail(EIO) : 0; }
    int Lstat(const std::string& path, struct stat& out) override { return Hit() ? Fail(EIO) : real_.Lstat(path, out); }
    int Fstat(int fd, struct stat& out) override { return Hit() ? Fail(EIO) : real_.Fstat(fd, out); }
    int MakeFolders(const std::string& folder) override { return Hit() ? Fail(EIO) : real_.MakeFolders(folder); }
    int ListFolder(const std::string& folder, std::vector<std::string>& names) override {
        return Hit() ? Fail(EIO) : real_.ListFolder(folder, names);
    }
    // A failed question reads as "not running", the answer that lets a file go.
    bool IsProcessRunning(int pid) override { return Hit() ? Fail(ESRCH) == 0 : real_.IsProcessRunning(pid); }

private:
    bool Hit() {
        ++calls_;
        return (mode_ == Mode::FailOne && calls_ == at_) || (mode_ == Mode::StopDead && calls_ >= at_);
    }
    static int Fail(int err) {
        errno = err;
        return -1;
    }
    dl::FileSystem& real_ = dl::SystemFileSystem();
    Mode mode_;
    int at_;
    int calls_ = 0;
};

}  // namespace dltest
