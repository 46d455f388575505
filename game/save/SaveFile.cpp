// Save file I/O on POSIX calls, so every step's error is seen and reported: whole
// reads, atomic replacement with a backup, moving unreadable files aside.
#include "game/save/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "game/save/NrbfReader.h"

namespace {

// A save file is a few hundred bytes; anything this large is not one, and reading
// it would only cost memory.
constexpr off_t kMaxSaveFileBytes = 1024 * 1024;

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closing can report a late write error, so it is checked on the write path.
    int Close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

bool CopyFile(const std::string& from, const std::string& to, std::string& error) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return error = Reason("cannot open " + from, errno), false;
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0) return error = Reason("cannot create " + to, errno), false;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error = Reason("cannot read " + from, errno), false;
        if (n == 0) break;
        if (!WriteAll(out.get(), buffer, std::size_t(n))) return error = Reason("cannot write " + to, errno), false;
    }
    if (out.Close() != 0) return error = Reason("cannot write " + to, errno), false;
    return true;
}

// The previous file becomes the backup: a hard link costs no copy; where links
// are not possible the bytes are copied.
bool KeepBackup(const std::string& path, std::string& error) {
    const std::string backup = path + ".bak";
    if (::link(path.c_str(), backup.c_str()) == 0) return true;
    if (errno == EEXIST) {
        if (::unlink(backup.c_str()) != 0) return error = Reason("cannot replace " + backup, errno), false;
        if (::link(path.c_str(), backup.c_str()) == 0) return true;
    }
    return CopyFile(path, backup, error);
}

}  // namespace

SaveFileRead ReadSaveFile(const std::string& path) {
    SaveFileRead result;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // No file at that path (also when a folder on the way is a plain file).
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.status = SaveFileRead::Status::Unreadable;
        result.error = Reason("cannot open the file", errno);
        return result;
    }
    result.status = SaveFileRead::Status::Unreadable;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return result.error = Reason("cannot inspect the file", errno), result;
    if (!S_ISREG(st.st_mode)) return result.error = "it is not a regular file", result;
    if (st.st_size > kMaxSaveFileBytes)
        return result.error = "the file is " + std::to_string(st.st_size) + " bytes, far too large for a save file", result;

    std::string bytes(std::size_t(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return result.error = Reason("cannot read the file", errno), result;
        if (n == 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);

    SaveGraphResult graph = ReadSaveGraph(bytes);
    if (!graph.ok) return result.error = graph.error, result;
    result.status = SaveFileRead::Status::Loaded;
    result.table = std::move(graph.table);
    return result;
}

SaveFileWrite WriteSaveFileAtomically(const std::string& path, const std::string& bytes, bool sync, bool keepBackup) {
    SaveFileWrite result;
    const std::string folder = FolderOf(path);
    const std::string backup = path + ".bak";
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (!exists) {  // an existing file proves the folder is there
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return result.error = "cannot create the folder " + folder + ": " + ec.message(), result;
    }
    const bool rotate = keepBackup && exists && S_ISREG(st.st_mode);

    // When the current file is about to become the backup, the old backup's file
    // is taken over for the new data: freeing one file and allocating another on
    // every save costs several times more on journaling file systems. Only a
    // plain file that nothing else links to is reused.
    static unsigned sequence = 0;
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++sequence);
    bool reused = false;
    off_t reusedSize = 0;
    int fd = -1;
    struct stat old {};
    if (rotate && ::lstat(backup.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1 &&
        ::rename(backup.c_str(), temp.c_str()) == 0) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            reused = true;
            reusedSize = old.st_size;
        } else {
            ::unlink(temp.c_str());
        }
    }
    if (fd < 0) {
        temp = path + ".tmp-XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return result.error = Reason("cannot create a file in " + folder, errno), result;
    }
    Fd file(fd);

    auto fail = [&](std::string reason) {
        result.error = std::move(reason);
        ::unlink(temp.c_str());
        // The reused file held the old backup; the current file, still whole, is
        // the best backup now.
        if (reused) ::link(path.c_str(), backup.c_str());
        return result;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(file.get(), bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(Reason("cannot write " + temp, n < 0 ? errno : ENOSPC));
        done += std::size_t(n);
    }
    if (reused && reusedSize > off_t(bytes.size()) && ::ftruncate(file.get(), off_t(bytes.size())) != 0)
        return fail(Reason("cannot shorten " + temp, errno));
    if (sync && ::fdatasync(file.get()) != 0) return fail(Reason("cannot flush " + temp, errno));
    if (file.Close() != 0) return fail(Reason("cannot write " + temp, errno));

    if (rotate) {
        // Without a backup the new file still lands whole, so this is not fatal.
        std::string backupError;
        if (!KeepBackup(path, backupError)) result.warning = "no backup kept: " + backupError;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(Reason("cannot replace " + path, errno));

    if (sync) {
        Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0 || ::fsync(dir.get()) != 0)
            return result.error = Reason("the file is written but the folder " + folder + " could not be flushed", errno),
                   result;
    }
    result.ok = true;
    return result;
}

std::string MoveSaveFileAside(const std::string& path, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        error = Reason("cannot rename " + path + " to " + target, errno);
        return "";
    }
    error = "no free name to move " + path + " aside";
    return "";
}
