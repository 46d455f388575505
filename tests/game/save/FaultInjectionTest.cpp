// Every file-system call of the save path, made to fail or to stop the process
// dead: for each N, a run of loads and saves in which call N fails (the others
// work), and one in which calls stop at N (a kill: nothing after it happens),
// after which a new store loads what is on disk. At every point data.dat or
// data.dat.bak must hold the last completed save or the one before it, read as
// the game reads it (checksum included), no good file may fail its checksum, and
// the reload must give one of those (or the save that was under way).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "game/save/ProgressRecord.h"
#include "game/save/SaveFile.h"
#include "tests/game/save/GraphBuilder.h"
#include "tests/support/FaultyFileSystem.h"

using savetest::LogRecorder;
using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace {

using dltest::FaultyFileSystem;

using Coins = std::optional<int>;  // none: no "coins" key (or no file)

// What a file on disk holds, read as the game reads it (its checksum included)
// but without any recovery; false when it does not read.
bool FileCoins(const std::string& path, const SaveChecksums& sums, Coins& coins) {
    SaveFileRead read = ReadCheckedSaveFile(path, sums);
    if (read.status == SaveFileRead::Status::Missing) return coins = std::nullopt, true;
    if (read.status != SaveFileRead::Status::Loaded) return false;
    const SaveText* text = read.table.Find("coins");
    coins = text ? std::optional<int>(std::stoi(**text)) : std::nullopt;
    return true;
}

struct Scenario {
    const char* name;
    std::optional<std::string> main, backup;  // files before the run
    Coins start;                              // what a load of them gives
    std::optional<std::vector<std::string>> listed;  // a checksum list naming these files
    std::string damaged = {};                          // a file the list calls damaged
};

struct Outcome {
    int calls = 0;
    std::vector<Coins> completed;  // the start, then each save that returned true
    Coins underWay;                // the save that was cut short, if any
    bool sawBadInstant = false;
};

class FaultInjectionTest : public ::testing::Test {
protected:
    static constexpr int kSaves = 4;

    // Neither file holds the last completed save nor the one before it.
    static bool InvariantBroken(const std::string& path, const std::vector<Coins>& completed) {
        auto acceptable = [&](const Coins& c) {
            std::size_t n = completed.size();
            return c == completed[n - 1] || (n >= 2 && c == completed[n - 2]);
        };
        const SaveChecksums sums = ReadSaveChecksums(path);
        Coins main, backup;
        bool mainReads = FileCoins(path, sums, main), backupReads = FileCoins(path + ".bak", sums, backup);
        bool mainOk = mainReads && acceptable(main);
        bool backupOk = backupReads && acceptable(backup);
        // The spare is written over by the next save: it must never be a name of either.
        struct stat spare {}, other {};
        if (::stat((path + ".spare").c_str(), &spare) == 0)
            for (const std::string& name : {path, path + ".bak"})
                if (::stat(name.c_str(), &other) == 0 && other.st_ino == spare.st_ino) return true;
        return !mainOk && !backupOk;
    }

    // A file that reads whole by its format but not by its checksum would be
    // taken for damage at the next start, and a good save moved aside.
    // `damage` is the scenario's own damaged file, which must read as damaged.
    static bool GoodFileReadsAsDamaged(const std::string& path, const std::string& damage) {
        const SaveChecksums sums = ReadSaveChecksums(path);
        for (const std::string& name : {path, path + ".bak"})
            if (ReadSaveFile(name).status == SaveFileRead::Status::Loaded && savetest::ReadBytes(name) != damage &&
                ReadCheckedSaveFile(name, sums).status != SaveFileRead::Status::Loaded)
                return true;
        return false;
    }

    Outcome Run(const Scenario& s, FaultyFileSystem::Mode mode, int at, const std::string& path) {
        if (s.main) WriteBytes(path, *s.main);
        if (s.backup) WriteBytes(path + ".bak", *s.backup);
        if (s.listed) {
            std::vector<SaveChecksum> sums;
            for (const std::string& bytes : *s.listed) sums.push_back(ChecksumOf(bytes));
            WriteBytes(ChecksumPathFor(path), FormatSaveChecksums(sums));
        }
        FaultyFileSystem fs(mode, at);
        Outcome out;
        out.completed.push_back(s.start);
        ProgressRecord store(path, fs);
        store.Load();
        for (int i = 1; i <= kSaves && !fs.Stopped(); ++i) {
            // Growing and shrinking files, so a torn write could show either way.
            store.SetCarLevel(i, i % 2 ? 5 : -1);
            if (!fs.Stopped() && GoodFileReadsAsDamaged(path, s.damaged)) out.sawBadInstant = true;
            if (store.SaveIntToData("coins", i))
                out.completed.push_back(i);
            else
                out.underWay = i;
            if (!fs.Stopped() && (InvariantBroken(path, out.completed) || GoodFileReadsAsDamaged(path, s.damaged)))
                out.sawBadInstant = true;
        }
        if (fs.Stopped() && (InvariantBroken(path, out.completed) || GoodFileReadsAsDamaged(path, s.damaged)))
            out.sawBadInstant = true;
        out.calls = fs.Calls();
        return out;
    }

    void Check(const Scenario& s, FaultyFileSystem::Mode mode, int at) {
        ScratchFolder folder;
        const std::string path = folder.File("data.dat");
        Outcome run = Run(s, mode, at, path);
        EXPECT_FALSE(run.sawBadInstant)
            << "neither file held the last completed save or the one before, or a good file read as damaged";

        ProgressRecord again(path);
        again.SetSyncWrites(false);
        again.Load();
        const SaveText* text = again.Data().Find("coins");
        Coins loaded = text ? std::optional<int>(std::stoi(**text)) : std::nullopt;
        const std::size_t n = run.completed.size();
        bool acceptable = loaded == run.completed[n - 1] || (n >= 2 && loaded == run.completed[n - 2]) ||
                          (run.underWay && loaded == run.underWay) ||
                          // A failed save may still land (only the folder flush failed).
                          (mode == FaultyFileSystem::Mode::FailOne && loaded && *loaded > run.completed[n - 1].value_or(0));
        EXPECT_TRUE(acceptable) << "reloaded " << (loaded ? std::to_string(*loaded) : "nothing") << ", last completed "
                                << (run.completed[n - 1] ? std::to_string(*run.completed[n - 1]) : "nothing");
        for (const auto& name : folder.Names())
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " left after a reload";
    }
};

TEST_F(FaultInjectionTest, EveryCallFailingOrStoppingDeadLosesNoCompletedSave) {
    LogRecorder quiet;
    const std::string older = StandardGraph({{"coins", "100"}});
    const std::string newer = StandardGraph({{"coins", "200"}, {"car", "1"}});
    const Scenario scenarios[] = {
        {"from an empty folder", std::nullopt, std::nullopt, std::nullopt},
        {"from a damaged file and a good backup", std::string("not a save file"), older, 100},
        {"from a value of the wrong type", StandardGraph({{"coins", "1o0"}, {"car", "2"}}), older, 100},
        {"from a backup alone", std::nullopt, older, 100},
        {"from an earlier version's file and backup", newer, older, 200},
        {"from a checked file and backup", newer, older, 200, std::vector<std::string>{newer, older}},
        {"from a file its checksum calls damaged", newer, older, 100, std::vector<std::string>{older}, newer},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        ScratchFolder dry;
        const int total = Run(s, FaultyFileSystem::Mode::Off, 0, dry.File("data.dat")).calls;
        ASSERT_GT(total, kSaves * 6) << "every save goes through the seam";
        for (int at = 1; at <= total + 1; ++at) {
            SCOPED_TRACE("call " + std::to_string(at) + " of " + std::to_string(total));
            Check(s, FaultyFileSystem::Mode::FailOne, at);
            Check(s, FaultyFileSystem::Mode::StopDead, at);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
