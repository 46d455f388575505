// How loading treats files that are there but not right: known keys whose value
// does not read as their type, files the system will not let us read, the
// temporary files of earlier runs, and a backup that already is the save file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

#include "game/save/ProgressRecord.h"
#include "game/save/SaveFile.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::LogRecorder;
using savetest::ReadBytes;
using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> NamesContaining(const ScratchFolder& folder, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& name : folder.Names())
        if (name.find(part) != std::string::npos) out.push_back(name);
    return out;
}

class SaveRecoveryTest : public ::testing::Test {
protected:
    std::string DataPath() const { return folder.File("data.dat"); }
    ScratchFolder folder;
    LogRecorder log;
};

const std::string kCarsWithCar1AtLevel5 = "{\"array\":[0,5,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}";

// One flipped bit can turn a value into text of another type; the file is then
// suspect: kept aside, each such value taken from the backup when it reads
// there, else its default, and the good backup is not replaced by the suspect.
TEST_F(SaveRecoveryTest, AValueOfTheWrongTypeComesFromTheBackupThenTheDefault) {
    struct Case {
        const char* name;
        const char* badKey;
        Pairs main;
        std::optional<Pairs> backup;
        std::function<void(const ProgressRecord&)> check;
        const char* logged;
    };
    const Case cases[] = {
        {"cars from the backup, the other values from the file", "cars",
         {{"coins", "1200"}, {"cars", "{\"array\":[0,5,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-m]}"}},
         Pairs{{"coins", "900"}, {"cars", kCarsWithCar1AtLevel5}},
         [](const ProgressRecord& r) {
             EXPECT_EQ(r.Coins(), 1200);
             EXPECT_EQ(r.GetCarLevel(1), 5);
         },
         "taken from the backup"},
        {"no backup: the default", "coins",
         {{"coins", "12\x34" "a"}, {"car", "3"}},
         std::nullopt,
         [](const ProgressRecord& r) {
             EXPECT_EQ(r.Coins(), 0);
             EXPECT_EQ(r.CurrentCar(), 3);
             EXPECT_FALSE(r.Data().Contains("coins"));
         },
         "reads as its default"},
        {"a bool, and the backup's value is bad too", "music_on",
         {{"sound_on", "Tru\x05"}, {"music_on", "Fals"}},
         Pairs{{"sound_on", "False"}, {"music_on", "nope"}},
         [](const ProgressRecord& r) {
             EXPECT_FALSE(r.SoundOn());
             EXPECT_TRUE(r.MusicOn());
         },
         "\"music_on\" reads as its default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string path = dir.File("data.dat");
        const std::string mainBytes = StandardGraph(c.main);
        WriteBytes(path, mainBytes);
        if (c.backup) WriteBytes(path + ".bak", StandardGraph(*c.backup));
        LogRecorder caseLog;

        ProgressRecord record(path);
        record.SetSyncWrites(false);
        EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::Repaired);
        c.check(record);
        EXPECT_TRUE(caseLog.HasError("holds a value for \"" + std::string(c.badKey) + "\" that is not"));
        bool logged = false;
        for (const auto& line : caseLog.Lines()) logged = logged || line.text.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged) << c.logged;

        // The suspect file is kept byte for byte; the save file now holds the repair.
        std::vector<std::string> aside;
        for (const auto& name : dir.Names())
            if (name.find(".corrupt-") != std::string::npos) aside.push_back(name);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(dir.File(aside[0])), mainBytes);
        ProgressRecord reread(path);
        EXPECT_EQ(reread.Load(), SaveStore::LoadOutcome::Loaded);
        c.check(reread);
        if (c.backup) EXPECT_EQ(ReadBytes(path + ".bak"), StandardGraph(*c.backup)) << "the backup stays as it was";
    }
}

TEST_F(SaveRecoveryTest, TheNextUpgradeAfterARepairKeepsTheRestoredGarage) {
    WriteBytes(DataPath(), StandardGraph({{"cars", "{\"array\":[0,5,-1,\"-1\"]}"}}));
    WriteBytes(DataPath() + ".bak", StandardGraph({{"cars", kCarsWithCar1AtLevel5}}));
    ProgressRecord record(DataPath());
    record.SetSyncWrites(false);
    ASSERT_EQ(record.Load(), SaveStore::LoadOutcome::Repaired);
    record.SetCarLevel(2, 1);
    ProgressRecord reread(DataPath());
    ASSERT_EQ(reread.Load(), SaveStore::LoadOutcome::Loaded);
    EXPECT_EQ(reread.GetCarLevel(1), 5);
    EXPECT_EQ(reread.GetCarLevel(2), 1);
    EXPECT_EQ(reread.NumberOfCarsOpen(), 3);
}

// The file system forwarding every call, except that opening one path for
// reading, or reading from it, fails with a given error.
class RefusingFileSystem final : public dl::FileSystem {
public:
    RefusingFileSystem(std::string path, int err, bool onRead) : path_(std::move(path)), err_(err), onRead_(onRead) {}
    int Open(const std::string& path, int flags, unsigned mode) override {
        int fd = real_.Open(path, flags, mode);
        if (path == path_ && (flags & O_ACCMODE) == O_RDONLY) {
            if (!onRead_) {
                if (fd >= 0) real_.Close(fd);
                errno = err_;
                return -1;
            }
            refusedFd_ = fd;
        }
        return fd;
    }
    long Read(int fd, void* buffer, std::size_t size) override {
        if (fd == refusedFd_) return errno = err_, -1;
        return real_.Read(fd, buffer, size);
    }
    long Write(int fd, const void* d, std::size_t n, long long at) override { return real_.Write(fd, d, n, at); }
    int Truncate(int fd, long long size) override { return real_.Truncate(fd, size); }
    int Sync(int fd) override { return real_.Sync(fd); }
    int Close(int fd) override {
        if (fd == refusedFd_) refusedFd_ = -1;
        return real_.Close(fd);
    }
    int Rename(const std::string& a, const std::string& b) override { return real_.Rename(a, b); }
    int Link(const std::string& a, const std::string& b) override { return real_.Link(a, b); }
    int Unlink(const std::string& p) override { return real_.Unlink(p); }
    int SyncFolder(const std::string& f) override { return real_.SyncFolder(f); }
    int Lstat(const std::string& p, struct stat& out) override { return real_.Lstat(p, out); }
    int Fstat(int fd, struct stat& out) override { return real_.Fstat(fd, out); }
    int MakeFolders(const std::string& f) override { return real_.MakeFolders(f); }
    int ListFolder(const std::string& f, std::vector<std::string>& names) override { return real_.ListFolder(f, names); }
    bool IsProcessRunning(int pid) override { return real_.IsProcessRunning(pid); }

private:
    dl::FileSystem& real_ = dl::SystemFileSystem();
    std::string path_;
    int err_;
    bool onRead_;
    int refusedFd_ = -1;
};

// A file we may not read is not a damaged file: it may hold all the progress.
// It stays where it is, nothing is written over it, and the game plays on.
TEST_F(SaveRecoveryTest, AFileTheSystemWillNotLetUsReadIsLeftAloneAndNotWrittenOver) {
    struct Case {
        const char* name;
        int err;
        bool onRead;
        bool backup;
        const char* reason;
    };
    const Case cases[] = {
        {"permission denied", EACCES, false, true, "Permission denied"},
        {"operation not permitted", EPERM, false, false, "Operation not permitted"},
        {"an I/O error while reading", EIO, true, true, "Input/output error"},
    };
    const std::string mainBytes = StandardGraph({{"coins", "5000"}});
    const std::string backupBytes = StandardGraph({{"coins", "4900"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string path = dir.File("data.dat");
        WriteBytes(path, mainBytes);
        if (c.backup) WriteBytes(path + ".bak", backupBytes);
        LogRecorder caseLog;
        RefusingFileSystem fs(path, c.err, c.onRead);

        ProgressRecord record(path, fs);
        record.SetSyncWrites(false);
        EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::NotReadable);
        EXPECT_FALSE(record.CanSave());
        EXPECT_TRUE(caseLog.HasError(c.reason));
        EXPECT_TRUE(caseLog.HasError("progress is not saved during this run"));
        EXPECT_EQ(record.Coins(), c.backup ? 4900 : 0) << "played on with the backup's values when it reads";

        EXPECT_FALSE(record.SaveIntToData("coins", 4950));
        EXPECT_NE(record.LastSaveError().find("not saving"), std::string::npos) << record.LastSaveError();
        EXPECT_EQ(record.Coins(), 4950) << "the game keeps the value in memory";
        EXPECT_EQ(ReadBytes(path), mainBytes);
        if (c.backup) EXPECT_EQ(ReadBytes(path + ".bak"), backupBytes);
        EXPECT_EQ(dir.Names().size(), c.backup ? 2u : 1u) << "nothing moved aside, nothing new";
    }
}

pid_t DeadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A save stopped dead leaves its temporary file; the next start removes those
// of processes that are gone (and its own), never a save of a running process
// or any other file.
TEST_F(SaveRecoveryTest, LoadingRemovesTemporaryFilesOfEarlierRunsOnly) {
    const std::string dead = std::to_string(DeadPid()), own = std::to_string(::getpid()),
                      live = std::to_string(::getppid());
    const std::vector<std::string> stale = {"data.dat.tmp-" + dead + "-1", "data.dat.tmp-" + own + "-7",
                                            "data.dat.tmp-Ab3xYz"};
    const std::vector<std::string> kept = {"data.dat", "data.dat.bak", "data.dat.corrupt-20260101-000000",
                                           "data.dat.tmp-" + live + "-2", "other.tmp-1", "data.datx.tmp-1-1"};
    for (const auto& name : stale) WriteBytes(folder.File(name), "partial");
    for (const auto& name : kept) WriteBytes(folder.File(name), StandardGraph({{"coins", "1"}}));

    ProgressRecord record(DataPath());
    EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::Loaded);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
    bool logged = false;
    for (const auto& line : log.Lines())
        logged = logged || line.text == "Removed 3 temporary save files left by earlier runs";
    EXPECT_TRUE(logged);
}

// A save stopped between its two renames leaves the backup as a second name of
// the save file; the next save must still end with exactly the two files.
TEST_F(SaveRecoveryTest, ABackupThatIsTheSaveFileItselfIsHandled) {
    WriteBytes(DataPath(), StandardGraph({{"coins", "8"}}));
    ASSERT_EQ(::link(DataPath().c_str(), (DataPath() + ".bak").c_str()), 0);
    ProgressRecord record(DataPath());
    record.SetSyncWrites(false);
    ASSERT_EQ(record.Load(), SaveStore::LoadOutcome::Loaded);
    ASSERT_TRUE(record.SaveIntToData("coins", 9));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"data.dat", "data.dat.bak", "data.dat.sum"}));
    EXPECT_EQ(ReadBytes(DataPath() + ".bak"), StandardGraph({{"coins", "8"}}));
    ASSERT_TRUE(record.SaveIntToData("coins", 10));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"data.dat", "data.dat.bak", "data.dat.spare", "data.dat.sum"}));
    ProgressRecord reread(DataPath());
    reread.Load();
    EXPECT_EQ(reread.Coins(), 10);
}

}  // namespace
