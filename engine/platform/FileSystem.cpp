// The stored files' file-system seam on the real POSIX calls.
#include "engine/platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/platform/Host.h"

namespace dl {
namespace {

class PosixFileSystem final : public FileSystem {
public:
    int Open(const std::string& path, int flags, unsigned mode) override { return ::open(path.c_str(), flags, mode); }
    long Read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
    // Each write names its own offset and leaves the descriptor's position alone, so a caller
    // resuming after a short write must advance the offset itself.
    long Write(int fd, const void* data, std::size_t size, long long offset) override {
        return ::pwrite(fd, data, size, off_t(offset));
    }
    int Truncate(int fd, long long size) override { return ::ftruncate(fd, off_t(size)); }
    int Sync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
    int Link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
    int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
    // Returns -1 with errno from the failed open or fsync. The stored files are persisted only
    // after the flush has succeeded.
    int SyncFolder(const std::string& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        int rc = ::fsync(fd);
        ::close(fd);
        if (rc == 0) host::PersistStoredFiles();  // a saved file outlives the page as well
        return rc;
    }
    int Lstat(const std::string& path, struct stat& out) override { return ::lstat(path.c_str(), &out); }
    int Fstat(int fd, struct stat& out) override { return ::fstat(fd, &out); }
    int MakeFolders(const std::string& folder) override {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!ec) return 0;
        // create_directories reports through an error code, so it is copied into errno, where
        // callers of this interface look.
        errno = ec.value();
        return -1;
    }
    int ListFolder(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return -1;
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // must start at zero. After a failure, names may hold part of the listing.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        // Kept before closedir, which may change errno.
        const int err = errno;
        ::closedir(dir);
        if (err == 0) return 0;
        errno = err;
        return -1;
    }
    // Signal 0 delivers nothing and only tests for the process. EPERM means it exists but belongs
    // to someone else. Zero and negative values would address process groups, so they are refused
    // first.
    bool IsProcessRunning(int pid) override { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace dl
