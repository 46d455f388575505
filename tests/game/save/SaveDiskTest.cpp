// Saving on a full disk and on a read-only one, on a small file system of the
// test's own (a 64 KiB tmpfs, mounted as root; skipped with the reason where
// that is not allowed): saves fail with a clear message, the values stay in
// memory for the game to play on, and nothing on disk is lost.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "game/save/ProgressRecord.h"
#include "game/save/SaveFile.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::LogRecorder;
using savetest::ReadBytes;
using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace {

class SmallDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        if (::mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(mountPoint.Path().c_str(), MNT_DETACH);
    }
    std::string DataPath() const { return mountPoint.File("data.dat"); }

    // Writes a file until the disk refuses more.
    void FillTheDisk() {
        std::string block(4096, 'x');
        int fd = ::open(mountPoint.File("filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    void MakeReadOnly() {
        ASSERT_EQ(::mount(nullptr, mountPoint.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
            << std::strerror(errno);
    }
    std::vector<std::string> Names() const { return mountPoint.Names(); }

    ScratchFolder mountPoint;
    LogRecorder log;

private:
    bool mounted_ = false;
};

TEST_F(SmallDiskTest, OnAFullDiskSavesFailClearlyAndTheFilesStayWhole) {
    ProgressRecord record(DataPath());
    for (int coins : {100, 200, 300}) record.SetCoins(coins);
    const std::string main = ReadBytes(DataPath()), backup = ReadBytes(DataPath() + ".bak");
    FillTheDisk();

    EXPECT_FALSE(record.SaveArrayToData(ProgressRecord::CARS_KEY, std::vector<int>(2000, 5)));
    EXPECT_NE(record.LastSaveError().find("No space left on device"), std::string::npos) << record.LastSaveError();
    EXPECT_TRUE(log.HasError("Cannot save progress to " + DataPath()));
    record.SetCoins(400);  // the game plays on: each store keeps its value
    EXPECT_EQ(record.Coins(), 400);
    EXPECT_EQ(record.GetCarLevel(1999), 5);
    EXPECT_EQ(ReadBytes(DataPath()), main);
    EXPECT_EQ(ReadBytes(DataPath() + ".bak"), backup);
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.dat", "data.dat.bak", "data.dat.spare", "data.dat.sum", "filler"}))
        << "no temporary file is left";

    // Space again: the next save writes everything held in memory.
    std::filesystem::remove(mountPoint.File("filler"));
    record.SetCoins(500);
    ProgressRecord reread(DataPath());
    ASSERT_EQ(reread.Load(), SaveStore::LoadOutcome::Loaded);
    EXPECT_EQ(reread.Coins(), 500);
    EXPECT_EQ(reread.GetCarLevel(1999), 5);
}

// A restore that cannot be written leaves the backup as it was, so the next
// start restores again instead of starting empty.
TEST_F(SmallDiskTest, ARestoreOnAFullDiskKeepsTheBackupForTheNextStart) {
    WriteBytes(DataPath() + ".bak", StandardGraph({{"coins", "700"}}));
    FillTheDisk();
    ProgressRecord record(DataPath());
    EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::RestoredFromBackup);
    EXPECT_EQ(record.Coins(), 700);
    EXPECT_TRUE(log.HasError("No space left on device"));
    EXPECT_EQ(ReadBytes(DataPath() + ".bak"), StandardGraph({{"coins", "700"}}));

    std::filesystem::remove(mountPoint.File("filler"));
    ProgressRecord next(DataPath());
    EXPECT_EQ(next.Load(), SaveStore::LoadOutcome::RestoredFromBackup);
    EXPECT_EQ(next.Coins(), 700);
    EXPECT_EQ(ReadBytes(DataPath()), StandardGraph({{"coins", "700"}}));
}

TEST_F(SmallDiskTest, OnAReadOnlyDiskSavesFailClearlyAndNothingIsMovedOrLost) {
    {
        ProgressRecord record(DataPath());
        record.SetCoins(10);
        record.SetCoins(20);
    }
    const std::string backup = ReadBytes(DataPath() + ".bak");
    const std::string damaged = "damaged beyond reading";
    WriteBytes(DataPath(), damaged);
    MakeReadOnly();

    ProgressRecord record(DataPath());
    EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::RestoredFromBackup);
    EXPECT_EQ(record.Coins(), 10) << "the backup's values are played on";
    EXPECT_TRUE(log.HasError("nor moved aside"));
    EXPECT_FALSE(record.SaveIntToData("coins", 30));
    EXPECT_NE(record.LastSaveError().find("Read-only file system"), std::string::npos) << record.LastSaveError();
    EXPECT_EQ(record.Coins(), 30);
    EXPECT_EQ(ReadBytes(DataPath()), damaged);
    EXPECT_EQ(ReadBytes(DataPath() + ".bak"), backup);
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.dat", "data.dat.bak", "data.dat.sum"}));
}

}  // namespace
