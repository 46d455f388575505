// The folder lock on flock(2) on the folder's own descriptor: no lock file to
// create (it works in a read-only folder too) and none left behind. Where no other
// process can open the folder (a browser page keeps its files in its own memory)
// there is nothing to lock against.
#include "game/save/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/platform/Host.h"

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

DataFolderLock::Outcome DataFolderLock::Lock(const std::string& folder, std::chrono::milliseconds wait,
                                             std::string& detail) {
    Release();
    if (!dl::host::SharesFoldersWithOtherProcesses()) return Outcome::Locked;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // O_CLOEXEC: a program the game starts (a browser for a web page) must not keep it.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        detail = "cannot open the folder " + folder + ": " + std::strerror(errno);
        return Outcome::NotPossible;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return Outcome::Locked;
        }
        const int err = errno;
        if (err != EWOULDBLOCK && err != EINTR) {
            ::close(fd);
            detail = "cannot lock the folder " + folder + ": " + std::strerror(err);
            return Outcome::NotPossible;
        }
        if (err == EWOULDBLOCK && std::chrono::steady_clock::now() >= until) {
            ::close(fd);
            return Outcome::HeldElsewhere;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
