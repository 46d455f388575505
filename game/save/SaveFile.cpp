// Save file I/O through the file-system seam, so every step's error is seen and
// reported. The write order keeps two copies at every instant: the new data is
// complete (and flushed) in its own file before any name changes; the backup is
// refreshed with one rename of a second link to the current file; the new file
// then takes the main name with one rename. The old backup's file is not freed
// but kept as data.dat.spare, which the next save writes into.
#include "game/save/SaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "game/save/NrbfReader.h"
#include "game/save/SaveChecksums.h"

namespace {

// A save file is a few hundred bytes; anything this large is not one, and reading
// it would only cost memory.
constexpr off_t kMaxSaveFileBytes = 1024 * 1024;

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Closes through the seam unless Close() was called (whose result the write path
// checks, since closing can report a late write error).
class Fd {
public:
    Fd(SaveFileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) fs_.Close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int Close() {
        int rc = fs_.Close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    SaveFileSystem& fs_;
    int fd_;
};

std::string FolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string TempPrefix(const std::string& path) { return path + ".tmp-"; }

// "<path>.tmp-<pid>-<n>": the pid tells a later start whose file it was.
std::string NextTempName(const std::string& path) {
    static unsigned sequence = 0;
    return TempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++sequence);
}

bool WriteAll(SaveFileSystem& fs, int fd, const char* data, std::size_t size, int& err) {
    std::size_t done = 0;
    while (done < size) {
        long n = fs.Write(fd, data + done, size - done, static_cast<long long>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Creates a new file under a fresh temporary name; -1 with errno when it cannot.
int CreateTemp(SaveFileSystem& fs, const std::string& path, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NextTempName(path);
        int fd = fs.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes `bytes` into a new temporary file; its name in `temp`. Nothing is left
// behind on failure.
bool WriteTemp(SaveFileSystem& fs, const std::string& path, std::string_view bytes, bool sync, std::string& temp,
               std::string& error) {
    Fd file(fs, CreateTemp(fs, path, temp));
    if (file.get() < 0) return error = Reason("cannot create a file in " + FolderOf(path), errno), false;
    int err = 0;
    auto fail = [&](const std::string& what) {
        error = Reason(what + " " + temp, err);
        fs.Unlink(temp);
        return false;
    };
    if (!WriteAll(fs, file.get(), bytes.data(), bytes.size(), err)) return fail("cannot write");
    if (sync && fs.Sync(file.get()) != 0) return err = errno, fail("cannot flush");
    if (file.Close() != 0) return err = errno, fail("cannot write");
    return true;
}

bool ReadAll(SaveFileSystem& fs, const std::string& path, std::string& bytes, std::string& error) {
    Fd in(fs, fs.Open(path, O_RDONLY | O_CLOEXEC, 0));
    if (in.get() < 0) return error = Reason("cannot open " + path, errno), false;
    bytes.clear();
    char buffer[8192];
    for (;;) {
        long n = fs.Read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error = Reason("cannot read " + path, errno), false;
        if (n == 0) return true;
        if (bytes.size() + std::size_t(n) > std::size_t(kMaxSaveFileBytes)) return error = path + " is too large", false;
        bytes.append(buffer, std::size_t(n));
    }
}

// A second name for the current file, as a new temporary file: a hard link costs
// no copy; where links are not possible the bytes are copied.
bool TempCopyOf(SaveFileSystem& fs, const std::string& path, bool sync, std::string& temp, std::string& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = NextTempName(path);
        if (fs.Link(path, temp) == 0) return true;
        if (errno != EEXIST) break;
    }
    std::string bytes;
    if (!ReadAll(fs, path, bytes, error)) return false;
    return WriteTemp(fs, path, bytes, sync, temp, error);
}

// Overwrites the spare file (the backup before last, kept by the previous save)
// with `bytes`: no file is created or freed, which on a journaling file system
// costs several times the write itself. False with `error` empty when there is
// no spare this process may reuse (missing, or a file with other names too),
// with `error` set when writing it failed.
bool WriteSpare(SaveFileSystem& fs, const std::string& spare, std::string_view bytes, bool sync, std::string& error) {
    struct stat st {};
    if (::lstat(spare.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
    Fd file(fs, fs.Open(spare, O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (file.get() < 0) return false;
    // Checked again on the open file: it must be the one just looked at.
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || opened.st_ino != st.st_ino || opened.st_nlink != 1) return false;
    int err = 0;
    if (!WriteAll(fs, file.get(), bytes.data(), bytes.size(), err)) return error = Reason("cannot write " + spare, err), false;
    if (opened.st_size > off_t(bytes.size()) && fs.Truncate(file.get(), static_cast<long long>(bytes.size())) != 0)
        return error = Reason("cannot shorten " + spare, errno), false;
    if (sync && fs.Sync(file.get()) != 0) return error = Reason("cannot flush " + spare, errno), false;
    if (file.Close() != 0) return error = Reason("cannot write " + spare, errno), false;
    return true;
}

// Writes the checksum list in place when it is a plain file of its own (one
// small write: a stop in it leaves a list that fails its own check, which reads as
// no list), else as a new file renamed over the name.
bool WriteChecksums(SaveFileSystem& fs, const std::string& path, const std::vector<SaveChecksum>& entries, bool sync,
                    std::string& error) {
    const std::string sumPath = ChecksumPathFor(path);
    const std::string text = FormatSaveChecksums(entries);
    std::string spareError;
    if (WriteSpare(fs, sumPath, text, sync, spareError)) return true;
    if (!spareError.empty()) return error = "cannot write the checksum file: " + spareError, false;
    std::string temp;
    if (!WriteTemp(fs, path, text, sync, temp, error)) return error = "cannot write the checksum file: " + error, false;
    if (fs.Rename(temp, sumPath) != 0) {
        error = Reason("cannot write the checksum file: cannot rename " + temp + " to " + sumPath, errno);
        fs.Unlink(temp);
        return false;
    }
    // The list's name must be on the disk before a save file's new name is.
    if (sync && fs.SyncFolder(FolderOf(path)) != 0)
        return error = Reason("cannot flush the folder " + FolderOf(path), errno), false;
    return true;
}

bool SameFile(const struct stat& a, const std::string& other) {
    struct stat b {};
    return ::lstat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string FreeAsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT) return target;
    }
    return "";
}

// A temporary file belongs to a running save when its pid is a live process
// other than this one.
bool WrittenByAnotherLiveProcess(std::string_view rest) {
    int pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || end == rest.data() || pid <= 0 || end == rest.data() + rest.size() || *end != '-')
        return false;
    if (pid == ::getpid()) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Reads a whole file for the save path: Missing when there is none, Unreadable
// when it is not a regular file or far too large, Inaccessible when the system
// refuses or fails; Loaded with its bytes otherwise. Non-blocking, so a FIFO in
// the file's place cannot stall the open.
SaveFileRead ReadFileBytes(SaveFileSystem& fs, const std::string& path, std::string& bytes) {
    SaveFileRead result;
    Fd fd(fs, fs.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0));
    if (fd.get() < 0) {
        // No file at that path (also when a folder on the way is a plain file).
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.status = SaveFileRead::Status::Inaccessible;
        result.error = Reason("cannot open the file", errno);
        return result;
    }
    result.status = SaveFileRead::Status::Inaccessible;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return result.error = Reason("cannot inspect the file", errno), result;
    result.status = SaveFileRead::Status::Unreadable;
    if (!S_ISREG(st.st_mode)) return result.error = "it is not a regular file", result;
    if (st.st_size > kMaxSaveFileBytes)
        return result.error = "the file is " + std::to_string(st.st_size) + " bytes, far too large for a save file", result;

    bytes.assign(std::size_t(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        long n = fs.Read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = SaveFileRead::Status::Inaccessible;
            return result.error = Reason("cannot read the file", errno), result;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    result.status = SaveFileRead::Status::Loaded;
    return result;
}

SaveFileRead ParseSaveBytes(std::string_view bytes, SaveFileRead result) {
    SaveGraphResult graph = ReadSaveGraph(bytes);
    if (!graph.ok) {
        result.status = SaveFileRead::Status::Unreadable;
        result.error = graph.error;
        return result;
    }
    result.status = SaveFileRead::Status::Loaded;
    result.table = std::move(graph.table);
    return result;
}

// The checksum list as it must stand before a new file takes a name: the new
// file's entry, then the entry of each file now under the save file's name or the
// backup's that the old list vouches for (all of them when there is no usable old
// list: an earlier version's folder). A file that cannot be read now keeps every
// old entry, since which one is its cannot be told; without an old list that
// cannot be made up for, and the save fails. Whatever a stop leaves on disk is
// then listed: the old files, the new one, or a mix of the two.
bool NextChecksums(SaveFileSystem& fs, const std::string& path, std::string_view bytes,
                   std::vector<SaveChecksum>& next, std::string& error) {
    const SaveChecksums old = ReadSaveChecksums(path, fs);
    next = {ChecksumOf(bytes)};
    auto add = [&next](const SaveChecksum& sum) {
        for (const SaveChecksum& e : next)
            if (e == sum) return;
        if (next.size() < kMaxSaveChecksums) next.push_back(sum);
    };
    bool unknown = false;
    for (const std::string& name : {path, path + ".bak"}) {
        std::string current;
        SaveFileRead read = ReadFileBytes(fs, name, current);
        if (read.status == SaveFileRead::Status::Loaded) {
            if (old.Vouches(current)) add(ChecksumOf(current));
        } else if (read.status == SaveFileRead::Status::Inaccessible) {
            if (!old.Usable()) return error = "cannot list the checksum of " + name + ": " + read.error, false;
            unknown = true;
        }
    }
    if (unknown)
        for (const SaveChecksum& e : old.entries) add(e);
    return true;
}

}  // namespace

SaveFileRead ReadSaveFile(const std::string& path, SaveFileSystem& fs) {
    std::string bytes;
    SaveFileRead result = ReadFileBytes(fs, path, bytes);
    if (result.status != SaveFileRead::Status::Loaded) return result;
    return ParseSaveBytes(bytes, std::move(result));
}

SaveFileRead ReadCheckedSaveFile(const std::string& path, const SaveChecksums& sums, SaveFileSystem& fs) {
    std::string bytes;
    SaveFileRead result = ReadFileBytes(fs, path, bytes);
    if (result.status != SaveFileRead::Status::Loaded) return result;
    if (!sums.Vouches(bytes)) {
        // The backup's checksum sits in the save file's list.
        const bool backup = path.size() > 4 && path.compare(path.size() - 4, 4, ".bak") == 0;
        const std::string list = ChecksumPathFor(backup ? path.substr(0, path.size() - 4) : path);
        result.status = SaveFileRead::Status::Unreadable;
        result.error = "the file is damaged: it does not match its checksum in " +
                       std::filesystem::path(list).filename().string();
        return result;
    }
    return ParseSaveBytes(bytes, std::move(result));
}

SaveChecksums ReadSaveChecksums(const std::string& savePath, SaveFileSystem& fs) {
    std::string bytes;
    SaveFileRead read = ReadFileBytes(fs, ChecksumPathFor(savePath), bytes);
    SaveChecksums sums;
    switch (read.status) {
        case SaveFileRead::Status::Missing:
            return sums;
        case SaveFileRead::Status::Loaded:
            return ParseSaveChecksums(bytes);
        case SaveFileRead::Status::Unreadable:
            sums.state = SaveChecksums::State::Damaged;
            break;
        case SaveFileRead::Status::Inaccessible:
            sums.state = SaveChecksums::State::Inaccessible;
            break;
    }
    sums.error = read.error;
    return sums;
}

SaveFileWrite WriteSaveFileAtomically(const std::string& path, const std::string& bytes, bool sync, bool keepBackup,
                                      SaveFileSystem& fs) {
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

    // 1. The new data, complete, under a name no reader looks at: the spare file
    // when there is one, else a new temporary file.
    const std::string spare = path + ".spare";
    std::string next, spareError;
    const bool nextIsSpare = WriteSpare(fs, spare, bytes, sync, spareError);
    if (nextIsSpare)
        next = spare;
    else if (!spareError.empty())
        return result.error = spareError, result;
    else if (!WriteTemp(fs, path, bytes, sync, next, result.error))
        return result;

    // 2. The checksum list names the new file before it takes any name; until
    // then the list also names what stands under each name now.
    std::vector<SaveChecksum> sums;
    if (!NextChecksums(fs, path, bytes, sums, result.error) || !WriteChecksums(fs, path, sums, sync, result.error)) {
        if (!nextIsSpare) fs.Unlink(next);
        return result;
    }

    // 3. The current file becomes the backup. The old backup is replaced by one
    // rename, never removed first; when the backup already is the current file
    // (a save stopped between the two renames) there is nothing to do, and a
    // rename between two links of one file would leave the temporary name behind.
    // The old backup's file gets a second name first, to become the next spare.
    std::string retired;
    if (keepBackup && exists && S_ISREG(st.st_mode) && !SameFile(st, backup)) {
        struct stat old {};
        if (::lstat(backup.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1) {
            retired = NextTempName(path);
            if (fs.Link(backup, retired) != 0) retired.clear();
        }
        std::string copy, copyError;
        if (!TempCopyOf(fs, path, sync, copy, copyError)) {
            result.warning = "no backup kept: " + copyError;
        } else if (fs.Rename(copy, backup) != 0) {
            result.warning = Reason("no backup kept: cannot rename " + copy + " to " + backup, errno);
            fs.Unlink(copy);
        }
        // The backup was not refreshed: its file must not also become the spare.
        if (!result.warning.empty() && !retired.empty()) {
            fs.Unlink(retired);
            retired.clear();
        }
    }

    // 4. The new file takes the main name.
    if (fs.Rename(next, path) != 0) {
        result.error = Reason("cannot replace " + path, errno);
        if (!nextIsSpare) fs.Unlink(next);
        if (!retired.empty()) fs.Unlink(retired);
        return result;
    }
    // 5. The backup before last is kept for the next save to write into.
    if (!retired.empty() && fs.Rename(retired, spare) != 0) fs.Unlink(retired);

    if (sync && fs.SyncFolder(folder) != 0)
        return result.error = Reason("the file is written but the folder " + folder + " could not be flushed", errno),
               result;
    result.ok = true;
    return result;
}

std::string MoveSaveFileAside(const std::string& path, std::string& error, SaveFileSystem& fs) {
    std::string target = FreeAsideName(path);
    if (target.empty()) return error = "no free name to move " + path + " aside", "";
    if (fs.Rename(path, target) == 0) return target;
    error = Reason("cannot rename " + path + " to " + target, errno);
    return "";
}

std::string KeepSaveFileCopyAside(const std::string& path, std::string& error, SaveFileSystem& fs) {
    std::string target = FreeAsideName(path);
    if (target.empty()) return error = "no free name to keep " + path + " aside", "";
    if (fs.Link(path, target) == 0) return target;
    // No links here: a copy, written whole under a temporary name first.
    std::string bytes, temp;
    if (!ReadAll(fs, path, bytes, error) || !WriteTemp(fs, path, bytes, false, temp, error)) return "";
    if (fs.Rename(temp, target) != 0) {
        error = Reason("cannot rename " + temp + " to " + target, errno);
        fs.Unlink(temp);
        return "";
    }
    return target;
}

int RemoveStaleTemporaryFiles(const std::string& path, std::string& error, SaveFileSystem& fs) {
    const std::string prefix = std::filesystem::path(TempPrefix(path)).filename().string();
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(path), ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (WrittenByAnotherLiveProcess(std::string_view(name).substr(prefix.size()))) continue;
        if (fs.Unlink(it->path().string()) == 0)
            ++removed;
        else if (errno != ENOENT)
            error = Reason("cannot remove " + it->path().string(), errno);
    }
    return removed;
}
