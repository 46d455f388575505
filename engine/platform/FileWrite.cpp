/*
 * Replaces stored files so that a reader finds the old content or the new, never half of it.
 * WriteFileAtomically makes the folder, fills a temporary file beside the target, closes it and
 * renames it over the target; with sync on, the file is flushed before the rename and the folder
 * after it. OverwritePlainFile instead writes into the existing file and gives no such guarantee.
 * Temporary names carry the writer's process id, which lets RemoveStaleTemporaryFiles spare those
 * of other running processes.
 */
#include "engine/platform/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace dl {
namespace {

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

std::string TemporaryPrefix(const std::string& path) { return path + ".tmp-"; }

// A short write is continued from where it stopped: 10 bytes of which 4 were taken go on at offset
// 4 with 6 left. The cause of a failure goes into err, since later calls may change errno.
bool WriteAll(FileSystem& fs, int fd, std::string_view bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = fs.Write(fd, bytes.data() + done, bytes.size() - done, static_cast<long long>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno; reporting it as a full disk also keeps the
            // loop from spinning forever.
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Creates a new file under a fresh temporary name; -1 with errno when it cannot.
int CreateTemporary(FileSystem& fs, const std::string& path, std::string& name) {
    // O_EXCL refuses a name that exists, such as one left by an earlier process with the same id,
    // and the next attempt gets a new number. Any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryNameFor(path);
        const int fd = fs.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A temporary file belongs to a running writer when its pid is a live process
// other than this one.
bool WrittenByAnotherLiveProcess(FileSystem& fs, std::string_view rest) {
    int pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // The rest must be a positive number followed by '-': "4120-3" gives 4120, while "4120" or
    // "x-3" names no writer and counts as stale.
    if (ec != std::errc() || end == rest.data() || pid <= 0 || end == rest.data() + rest.size() || *end != '-')
        return false;
    // This process's own temporary files count as stale too, so the cleanup must not run while it
    // is writing one for the same path.
    if (pid == ::getpid()) return false;
    return fs.IsProcessRunning(pid);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and "." lets it still be opened and flushed as a folder.
    return folder.empty() ? std::string(".") : folder.string();
}

std::string TemporaryNameFor(const std::string& path) {
    static unsigned sequence = 0;
    return TemporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++sequence);
}

// On success temp names a closed, complete file that the caller must rename or remove; on failure
// after creation it is already unlinked.
bool WriteTemporaryFile(const std::string& path, std::string_view bytes, bool sync, std::string& temp,
                        std::string& error, FileSystem& fs) {
    ScopedFd file(fs, CreateTemporary(fs, path, temp));
    if (file.get() < 0) return error = Reason("cannot create a file in " + FolderOf(path), errno), false;
    int err = 0;
    auto fail = [&](const std::string& what) {
        error = Reason(what + " " + temp, err);
        fs.Unlink(temp);
        return false;
    };
    if (!WriteAll(fs, file.get(), bytes, err)) return fail("cannot write");
    // errno is saved first because the unlink inside fail may overwrite it.
    if (sync && fs.Sync(file.get()) != 0) return err = errno, fail("cannot flush");
    if (file.Close() != 0) return err = errno, fail("cannot write");
    return true;
}

// False with error untouched means the file was unsuitable and nothing was written; false with
// error set means writing had begun and the content may be mixed. Callers need to pass error in
// empty to tell these apart.
bool OverwritePlainFile(const std::string& path, std::string_view bytes, bool sync, std::string& error,
                        FileSystem& fs) {
    struct stat st {};
    // A file with a second hard link is refused, since writing in place would change it under the
    // other name too.
    if (fs.Lstat(path, st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
    ScopedFd file(fs, fs.Open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (file.get() < 0) return false;
    // Checked again on the open file: it must be the one just looked at.
    struct stat opened {};
    if (fs.Fstat(file.get(), opened) != 0 || opened.st_ino != st.st_ino || opened.st_nlink != 1) return false;
    int err = 0;
    if (!WriteAll(fs, file.get(), bytes, err)) return error = Reason("cannot write " + path, err), false;
    // The file is opened without truncation, so 10 bytes written over 25 leave 15 old ones to cut
    // off.
    if (opened.st_size > off_t(bytes.size()) && fs.Truncate(file.get(), static_cast<long long>(bytes.size())) != 0)
        return error = Reason("cannot shorten " + path, errno), false;
    if (sync && fs.Sync(file.get()) != 0) return error = Reason("cannot flush " + path, errno), false;
    if (file.Close() != 0) return error = Reason("cannot write " + path, errno), false;
    return true;
}

// A failed rename removes the temporary file. A failed folder flush also returns false, but by
// then the new content already stands under the target name.
bool RenameOver(const std::string& from, const std::string& to, bool sync, std::string& error, FileSystem& fs) {
    if (fs.Rename(from, to) != 0) {
        error = Reason("cannot rename " + from + " to " + to, errno);
        fs.Unlink(from);
        return false;
    }
    // The new name itself reaches the disk.
    if (sync && fs.SyncFolder(FolderOf(to)) != 0)
        return error = Reason("the file is written but the folder " + FolderOf(to) + " could not be flushed", errno),
               false;
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error, FileSystem& fs,
                         bool sync) {
    if (fs.MakeFolders(FolderOf(path)) != 0)
        return error = Reason("cannot create the folder " + FolderOf(path), errno), false;
    std::string temp;
    return WriteTemporaryFile(path, text, sync, temp, error, fs) && RenameOver(temp, path, sync, error, fs);
}

int RemoveStaleTemporaryFiles(const std::string& path, std::string& error, FileSystem& fs) {
    const std::string folder = FolderOf(path);
    const std::string prefix = std::filesystem::path(TemporaryPrefix(path)).filename().string();
    std::vector<std::string> names;
    if (fs.ListFolder(folder, names) != 0) return 0;  // no folder: nothing left behind
    int removed = 0;
    for (const std::string& name : names) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (WrittenByAnotherLiveProcess(fs, std::string_view(name).substr(prefix.size()))) continue;
        const std::string file = (std::filesystem::path(folder) / name).string();
        // A file that vanished in the meantime is no error. Other failures do not stop the loop,
        // and error keeps the last one.
        if (fs.Unlink(file) == 0)
            ++removed;
        else if (errno != ENOENT)
            error = Reason("cannot remove " + file, errno);
    }
    return removed;
}

}  // namespace dl
