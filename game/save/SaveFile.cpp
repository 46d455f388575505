// Save file I/O through the file-system seam, so every step's error is seen and
// reported. The write order keeps two copies at every instant: the new data is
// complete (and flushed) in its own file before any name changes; the backup is
// refreshed with one rename of a second link to the current file; the new file
// then takes the main name with one rename. The old backup's file is not freed
// but kept as data.dat.spare, which the next save writes into.
#include "game/save/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/platform/FileWrite.h"
#include "game/save/NrbfReader.h"
#include "game/save/SaveChecksums.h"

using dl::FileSystem;
using dl::FolderOf;
using dl::ScopedFd;

namespace {

// A save file is a few hundred bytes; anything this large is not one, and reading
// it would only cost memory.
constexpr off_t kMaxSaveFileBytes = 1024 * 1024;

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

bool ReadAll(FileSystem& fs, const std::string& path, std::string& bytes, std::string& error) {
    ScopedFd in(fs, fs.Open(path, O_RDONLY | O_CLOEXEC, 0));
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
bool TempCopyOf(FileSystem& fs, const std::string& path, bool sync, std::string& temp, std::string& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dl::TemporaryNameFor(path);
        if (fs.Link(path, temp) == 0) return true;
        if (errno != EEXIST) break;
    }
    std::string bytes;
    if (!ReadAll(fs, path, bytes, error)) return false;
    return dl::WriteTemporaryFile(path, bytes, sync, temp, error, fs);
}

// Writes the checksum list in place when it is a plain file of its own (one
// small write: a stop in it leaves a list that fails its own check, which reads as
// no list), else as a new file renamed over the name.
bool WriteChecksums(FileSystem& fs, const std::string& path, const std::vector<SaveChecksum>& entries, bool sync,
                    std::string& error) {
    const std::string sumPath = ChecksumPathFor(path);
    const std::string text = FormatSaveChecksums(entries);
    std::string spareError;
    if (dl::OverwritePlainFile(sumPath, text, sync, spareError, fs)) return true;
    if (!spareError.empty()) return error = "cannot write the checksum file: " + spareError, false;
    std::string temp;
    // The list's name must be on the disk before a save file's new name is.
    if (!dl::WriteTemporaryFile(path, text, sync, temp, error, fs) || !dl::RenameOver(temp, sumPath, sync, error, fs))
        return error = "cannot write the checksum file: " + error, false;
    return true;
}

bool SameFile(FileSystem& fs, const struct stat& a, const std::string& other) {
    struct stat b {};
    return fs.Lstat(other, b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string FreeAsideName(FileSystem& fs, const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (fs.Lstat(target, st) != 0 && errno == ENOENT) return target;
    }
    return "";
}

// Reads a whole file for the save path: Missing when there is none, Unreadable
// when it is not a regular file or far too large, Inaccessible when the system
// refuses or fails; Loaded with its bytes otherwise. Non-blocking, so a FIFO in
// the file's place cannot stall the open.
SaveFileRead ReadFileBytes(FileSystem& fs, const std::string& path, std::string& bytes) {
    SaveFileRead result;
    ScopedFd fd(fs, fs.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0));
    if (fd.get() < 0) {
        // No file at that path (also when a folder on the way is a plain file).
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.status = SaveFileRead::Status::Inaccessible;
        result.error = Reason("cannot open the file", errno);
        return result;
    }
    result.status = SaveFileRead::Status::Inaccessible;
    struct stat st {};
    if (fs.Fstat(fd.get(), st) != 0) return result.error = Reason("cannot inspect the file", errno), result;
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
bool NextChecksums(FileSystem& fs, const std::string& path, std::string_view bytes,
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

SaveFileRead ReadSaveFile(const std::string& path, FileSystem& fs) {
    std::string bytes;
    SaveFileRead result = ReadFileBytes(fs, path, bytes);
    if (result.status != SaveFileRead::Status::Loaded) return result;
    return ParseSaveBytes(bytes, std::move(result));
}

SaveFileRead ReadCheckedSaveFile(const std::string& path, const SaveChecksums& sums, FileSystem& fs) {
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

SaveChecksums ReadSaveChecksums(const std::string& savePath, FileSystem& fs) {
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
                                      FileSystem& fs) {
    SaveFileWrite result;
    const std::string folder = FolderOf(path);
    const std::string backup = path + ".bak";
    struct stat st {};
    const bool exists = fs.Lstat(path, st) == 0;
    // An existing file proves the folder is there.
    if (!exists && fs.MakeFolders(folder) != 0)
        return result.error = Reason("cannot create the folder " + folder, errno), result;

    // 1. The new data, complete, under a name no reader looks at: the spare file
    // when there is one, else a new temporary file.
    const std::string spare = path + ".spare";
    std::string next, spareError;
    const bool nextIsSpare = dl::OverwritePlainFile(spare, bytes, sync, spareError, fs);
    if (nextIsSpare)
        next = spare;
    else if (!spareError.empty())
        return result.error = spareError, result;
    else if (!dl::WriteTemporaryFile(path, bytes, sync, next, result.error, fs))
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
    if (keepBackup && exists && S_ISREG(st.st_mode) && !SameFile(fs, st, backup)) {
        struct stat old {};
        if (fs.Lstat(backup, old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1) {
            retired = dl::TemporaryNameFor(path);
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

std::string MoveSaveFileAside(const std::string& path, std::string& error, FileSystem& fs) {
    std::string target = FreeAsideName(fs, path);
    if (target.empty()) return error = "no free name to move " + path + " aside", "";
    if (fs.Rename(path, target) == 0) return target;
    error = Reason("cannot rename " + path + " to " + target, errno);
    return "";
}

std::string KeepSaveFileCopyAside(const std::string& path, std::string& error, FileSystem& fs) {
    std::string target = FreeAsideName(fs, path);
    if (target.empty()) return error = "no free name to keep " + path + " aside", "";
    if (fs.Link(path, target) == 0) return target;
    // No links here: a copy, written whole under a temporary name first.
    std::string bytes, temp;
    if (!ReadAll(fs, path, bytes, error) || !dl::WriteTemporaryFile(path, bytes, false, temp, error, fs)) return "";
    if (fs.Rename(temp, target) != 0) {
        error = Reason("cannot rename " + temp + " to " + target, errno);
        fs.Unlink(temp);
        return "";
    }
    return target;
}
