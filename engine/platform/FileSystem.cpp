// The save path's file-system seam on the real POSIX calls.
#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/platform/Host.h"

namespace {

class PosixFileSystem final : public SaveFileSystem {
public:
    int Open(const std::string& path, int flags, unsigned mode) override { return ::open(path.c_str(), flags, mode); }
    long Read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
    long Write(int fd, const void* data, std::size_t size, long long offset) override {
        return ::pwrite(fd, data, size, off_t(offset));
    }
    int Truncate(int fd, long long size) override { return ::ftruncate(fd, off_t(size)); }
    int Sync(int fd) override { return ::fdatasync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
    int Link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
    int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
    int SyncFolder(const std::string& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        int rc = ::fsync(fd);
        ::close(fd);
        if (rc == 0) dl::host::PersistStoredFiles();  // a saved file outlives the page as well
        return rc;
    }
};

}  // namespace

SaveFileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}
