// The save store against real files: what each store writes, that writes are
// atomic and keep a backup, that failures lose nothing, and how loading recovers
// from unreadable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/core/Trace.h"
#include "game/save/NrbfReader.h"
#include "game/save/NrbfWriter.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveStore.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::LogRecorder;
using savetest::ReadBytes;
using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Lists the entries in the order the table keeps them, so comparing the result with a Pairs
// literal checks key order as well as content. Each value is dereferenced without a check, so the
// table's entries must all hold one.
Pairs PairsOf(const SaveTable& table) {
    Pairs out;
    for (const auto& e : table.Entries()) out.emplace_back(e.key, *e.value);
    return out;
}

// Reads the file from disk rather than asking a store, so a test sees what was really written and
// not what is held in memory. A read that fails is reported with EXPECT, since gtest's ASSERT
// macros cannot be used in a function that returns a value; the comparison in the caller then
// still runs.
Pairs FilePairs(const std::string& path) {
    SaveFileRead read = ReadSaveFile(path);
    EXPECT_EQ(read.status, SaveFileRead::Status::Loaded) << read.error;
    return PairsOf(read.table);
}

// Counts overlapping matches too, because the search resumes one character after each hit: "aa"
// occurs twice in "aaa".
std::size_t Occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

class SaveStoreTest : public ::testing::Test {
protected:
    // Each call builds a separate store on the same folder, and nothing is loaded until the test
    // calls Load. A second call therefore acts like a restart of the game: it knows only what
    // reached the disk. Syncing is off to keep the many small saves quick; a test that wants the
    // durable path turns it on itself.
    SaveStore Store() {
        SaveStore store(SaveStore::PathInFolder(folder.Path().string()));
        store.SetSyncWrites(false);
        return store;
    }
    std::string DataPath() const { return folder.File("data.dat"); }

    // gtest builds a new fixture for each test, so files and log lines never carry over from one
    // test to the next.
    ScratchFolder folder;
    LogRecorder log;
};

TEST_F(SaveStoreTest, WithoutAFileEveryReadIsTheDefaultAndAddsNothing) {
    SaveStore store = Store();
    EXPECT_EQ(store.Load(), SaveStore::LoadOutcome::NoFile);
    EXPECT_EQ(store.GetIntFromData("coins", 17), 17);
    EXPECT_TRUE(store.GetBoolFromData("sound_on", true));
    EXPECT_EQ(store.GetArrayFromData("cars", {1, 2}), (std::vector<int>{1, 2}));
    // With no default given, a missing array reads as an empty one.
    EXPECT_EQ(store.GetArrayFromData("cars"), std::vector<int>{});
    EXPECT_TRUE(store.Data().Empty());
    EXPECT_TRUE(folder.Names().empty()) << "reading must not create a file";
    EXPECT_EQ(store.FolderPath(), folder.Path().string());
    // The name carries its own leading slash, so it can be appended directly to a folder path.
    EXPECT_EQ(SaveStore::FileName(), "/data.dat");
}

TEST_F(SaveStoreTest, TextsThatDoNotParseAnswerTheDefault) {
    WriteBytes(DataPath(), StandardGraph({{"i", "12x"}, {"b", "maybe"}, {"a", "{\"array\":[1,"}}));
    SaveStore store = Store();
    // The store keeps values as plain text and does not know which type a key should have, so bad
    // texts still load as Loaded. Judging known keys by type, with the Repaired outcome, happens
    // in ProgressRecord.
    ASSERT_EQ(store.Load(), SaveStore::LoadOutcome::Loaded);
    // The whole text has to parse: "12x" gives the default 3, not the leading 12. In the same way
    // the cut-off array gives {9} and not the 1 that could be read from it.
    EXPECT_EQ(store.GetIntFromData("i", 3), 3);
    EXPECT_FALSE(store.GetBoolFromData("b", false));
    EXPECT_EQ(store.GetArrayFromData("a", {9}), std::vector<int>{9});
}

TEST_F(SaveStoreTest, ClearDataWritesTwoEmptyArrays) {
    SaveStore store = Store();
    store.SaveIntToData("coins", 5);
    ASSERT_TRUE(store.ClearData());
    EXPECT_TRUE(store.Data().Empty());
    // Clearing keeps a save file on disk, byte for byte what the writer produces for an empty
    // table, rather than deleting it.
    EXPECT_EQ(ReadBytes(DataPath()), WriteSaveGraph(SaveTable{}));
}

TEST_F(SaveStoreTest, LaterStoresReplaceEarlierOnesInTheFile) {
    {
        SaveStore store = Store();
        store.SaveIntToData("coins", 1000);
        store.SaveIntToData("coins", 50);
    }
    // The first store has been destroyed by now, so the 50 can only come from the file.
    SaveStore again = Store();
    ASSERT_EQ(again.Load(), SaveStore::LoadOutcome::Loaded);
    EXPECT_EQ(again.GetIntFromData("coins", 0), 50);
}

TEST_F(SaveStoreTest, BooleansShareOneTrueRecord) {
    SaveStore store = Store();
    store.SaveBoolToData("sound_on", true);
    store.SaveBoolToData("music_on", true);
    store.SaveBoolToData("haptic_on", false);
    std::string bytes = ReadBytes(DataPath());
    // Two keys hold True but its text is in the file once, so the second key must refer back to
    // the first one's record. The pairs read below show that the reader resolves that reference
    // for both keys.
    EXPECT_EQ(Occurrences(bytes, "True"), 1u);
    EXPECT_EQ(Occurrences(bytes, "False"), 1u);
    EXPECT_EQ(FilePairs(DataPath()), (Pairs{{"sound_on", "True"}, {"music_on", "True"}, {"haptic_on", "False"}}));
}

TEST_F(SaveStoreTest, KeyOrderAndUnknownKeysSurviveLoadAndSave) {
    WriteBytes(DataPath(), StandardGraph({{"zz_unknown", "kept as is"}, {"coins", "3"}, {"sound_on", "true"}}));
    SaveStore store = Store();
    ASSERT_EQ(store.Load(), SaveStore::LoadOutcome::Loaded);
    store.SaveIntToData("car", 2);     // new key: goes last
    store.SaveIntToData("coins", 40);  // existing key: keeps its place
    // The loaded "true" stays in lower case although the store itself writes "True": values that
    // are not stored again are carried over as text and not normalised.
    EXPECT_EQ(FilePairs(DataPath()),
              (Pairs{{"zz_unknown", "kept as is"}, {"coins", "40"}, {"sound_on", "true"}, {"car", "2"}}));
}

TEST_F(SaveStoreTest, EachWriteReplacesTheFileAndKeepsThePreviousAsBackup) {
    SaveStore store = Store();
    store.SaveIntToData("coins", 1);
    store.SaveIntToData("coins", 2);
    EXPECT_EQ(FilePairs(DataPath()), (Pairs{{"coins", "2"}}));
    EXPECT_EQ(FilePairs(DataPath() + ".bak"), (Pairs{{"coins", "1"}}));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"data.dat", "data.dat.bak", "data.dat.sum"}))
        << "no temporary file is left";
    // The checksum list is rewritten in place: no file is made or freed per save.
    struct stat list {}, listLater {};
    // The inode number is remembered here and compared at the end of the test, after several more
    // saves. An equal number there means that the list is still the same file.
    ASSERT_EQ(::stat(ChecksumPathFor(DataPath()).c_str(), &list), 0);

    store.SetSyncWrites(true);  // the durable path lands the same bytes
    ASSERT_TRUE(store.SaveArrayToData("cars", std::vector<int>(100, -1)));
    EXPECT_EQ(FilePairs(DataPath() + ".bak"), (Pairs{{"coins", "2"}}));
    // The backup before last is kept as the spare, and the next save writes into it.
    const std::vector<std::string> three = {"data.dat", "data.dat.bak", "data.dat.spare", "data.dat.sum"};
    // The names rotate with each save. After coins 1, coins 2 and the cars, data.dat holds coins 2
    // with the cars, the backup holds coins 2 and the spare holds coins 1.
    EXPECT_EQ(folder.Names(), three);
    EXPECT_EQ(FilePairs(DataPath() + ".spare"), (Pairs{{"coins", "1"}}));
    struct stat spare {}, main {};
    // This has to be taken before the next save, because afterwards the name .spare belongs to
    // another file. The inode follows the file through renames, so finding it again under data.dat
    // shows that the spare was reused.
    ASSERT_EQ(::stat((DataPath() + ".spare").c_str(), &spare), 0);
    ASSERT_TRUE(store.ClearData());
    ASSERT_EQ(::stat(DataPath().c_str(), &main), 0);
    EXPECT_EQ(main.st_ino, spare.st_ino);
    // Shorter files after longer ones (the spare now holds the hundred cars):
    // nothing of the longer one may remain.
    ASSERT_TRUE(store.ClearData());
    // The clear just before this one turned the file with the hundred cars from backup into spare,
    // so this is the save that writes over it with much shorter content.
    ASSERT_TRUE(store.ClearData());
    EXPECT_EQ(ReadBytes(DataPath()), WriteSaveGraph(SaveTable{}));
    EXPECT_EQ(ReadBytes(DataPath() + ".bak"), WriteSaveGraph(SaveTable{}));
    EXPECT_EQ(folder.Names(), three);
    ASSERT_EQ(::stat(ChecksumPathFor(DataPath()).c_str(), &listLater), 0);
    EXPECT_EQ(listLater.st_ino, list.st_ino);
}

// A save that keeps failing is said once, not at every store, and once more when
// saving works again; a new failure after that is said again.
TEST_F(SaveStoreTest, AFolderThatCannotBeCreatedFailsTheWriteButKeepsTheValue) {
    // A regular file stands where the store needs a folder, so creating "sub" below it fails
    // whatever the user's rights are, for root as well.
    WriteBytes(folder.File("plainfile"), "x");
    SaveStore store(folder.File("plainfile") + "/sub/data.dat");
    store.SetSyncWrites(false);
    // Only errors that begin with this message and this store's path are counted, so other log
    // lines cannot change the result.
    auto failures = [&] {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.isError && line.text.find("Cannot save progress to " + store.FilePath()) == 0;
        return n;
    };
    auto recoveries = [&] {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text.find("Saving to " + store.FilePath() + " works again") == 0;
        return n;
    };
    EXPECT_FALSE(store.SaveIntToData("coins", 70));
    // Together with the 70 above, six saves fail in a row, and the log must still hold a single
    // failure line.
    for (int coins = 71; coins <= 75; ++coins) EXPECT_FALSE(store.SaveIntToData("coins", coins));
    EXPECT_EQ(store.GetIntFromData("coins", 0), 75);
    EXPECT_FALSE(store.LastSaveError().empty());
    EXPECT_EQ(failures(), 1);
    // The next write that can land writes everything held in memory.
    std::filesystem::remove(folder.File("plainfile"));
    ASSERT_TRUE(store.SaveBoolToData("sound_on", false));
    ASSERT_TRUE(store.SaveBoolToData("music_on", false));
    EXPECT_EQ(FilePairs(store.FilePath()), (Pairs{{"coins", "75"}, {"sound_on", "False"}, {"music_on", "False"}}));
    EXPECT_EQ(recoveries(), 1);
    EXPECT_TRUE(store.LastSaveError().empty());

    // The successful saves created a folder under this name with files in it, so remove_all is
    // needed here where remove was enough before.
    std::filesystem::remove_all(folder.File("plainfile"));
    WriteBytes(folder.File("plainfile"), "x");
    EXPECT_FALSE(store.SaveIntToData("coins", 76));
    EXPECT_FALSE(store.SaveIntToData("coins", 77));
    // The count covers the whole test: one line from the first run of failures and one for coins
    // 76. The failure at 77 belongs to the same run and adds none.
    EXPECT_EQ(failures(), 2);
}

TEST_F(SaveStoreTest, AWriteThatRunsOutOfSpaceLeavesThePreviousFileWhole) {
    SaveStore store = Store();
    // Three saves are needed so that the save file, its backup and the spare all exist before the
    // write that fails.
    store.SaveIntToData("coins", 9);
    store.SaveIntToData("coins", 10);
    store.SaveIntToData("coins", 11);
    const std::string before = ReadBytes(DataPath());

    // A file size limit makes writes past it fail like a full disk, for root too.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Once it is ignored, the
    // write returns an error instead, which the store can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit leaves 100 bytes more than the present file, while 300 entries of "-1" with their
    // commas take about 900, so the write is sure to hit it.
    small.rlim_cur = before.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = store.SaveArrayToData("cars", std::vector<int>(300, -1));
    // The limit holds for the whole process, so it is lifted before any check runs and before
    // anything else needs to write a file.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(DataPath()), before);
    EXPECT_EQ(ReadSaveFile(DataPath() + ".bak").status, SaveFileRead::Status::Loaded) << "a readable backup remains";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"data.dat", "data.dat.bak", "data.dat.spare", "data.dat.sum"}));
    EXPECT_EQ(store.GetArrayFromData("cars").size(), 300u);
    EXPECT_TRUE(log.HasError("Cannot save progress"));
}

TEST_F(SaveStoreTest, StoresAreTraced) {
    std::vector<nlohmann::ordered_json> lines;
    dl::Trace::SetSink([&](const nlohmann::ordered_json& line) { lines.push_back(line); });
    SaveStore store = Store();
    store.SaveIntToData("coins", -5);
    store.SaveBoolToData("sound_on", true);
    store.SaveArrayToData("cars", {0, -1});
    // The sink is shared by the whole process and the lambda refers to the local vector, so it
    // must be removed before this test returns.
    dl::Trace::SetSink({});
    ASSERT_EQ(lines.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {
        {"coins", "-5"}, {"sound_on", "True"}, {"cars", "{\"array\":[0,-1]}"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["event"], "save");
        EXPECT_EQ(lines[i]["key"], expected[i].first);
        EXPECT_EQ(lines[i]["value"], expected[i].second);
    }
}

// Unreadable files on load: each is moved aside with its bytes intact, the backup
// stands in, and only when that fails too does the store start empty.
struct RecoveryCase {
    const char* name;
    std::optional<std::string> main;    // data.dat, or none
    std::optional<std::string> backup;  // data.dat.bak, or none
    SaveStore::LoadOutcome outcome;
    // What the store holds in memory after loading, in order.
    Pairs table;
    // Counts save file and backup together: 2 when both are refused, and 1 for a refused backup
    // with no save file.
    int movedAside;
};

TEST_F(SaveStoreTest, LoadRecoversFromUnreadableFiles) {
    const std::string good = StandardGraph({{"coins", "120"}, {"car", "4"}});
    const std::string older = StandardGraph({{"coins", "90"}});
    const std::string truncated = good.substr(0, good.size() - 9);
    const std::string hostile = savetest::Hex("00 01000000 ffffffff 01000000 00000000  11 03000000 ffffff7f  0b");
    const std::string wrongRoot = savetest::GraphBuilder().Header(1).String(1, "not a table").End().Bytes();
    const RecoveryCase cases[] = {
        {"truncated file, good backup", truncated, older, SaveStore::LoadOutcome::RestoredFromBackup, {{"coins", "90"}}, 1},
        {"hostile file, no backup", hostile, std::nullopt, SaveStore::LoadOutcome::StartedEmpty, {}, 1},
        {"wrong root, truncated backup", wrongRoot, truncated, SaveStore::LoadOutcome::StartedEmpty, {}, 2},
        // A save stopped while a file was being restored leaves only the backup.
        {"no file, a good backup", std::nullopt, older, SaveStore::LoadOutcome::RestoredFromBackup, {{"coins", "90"}}, 0},
        {"no file, a truncated backup", std::nullopt, truncated, SaveStore::LoadOutcome::StartedEmpty, {}, 1},
        {"good file, good backup", good, older, SaveStore::LoadOutcome::Loaded, {{"coins", "120"}, {"car", "4"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string path = dir.File("data.dat");
        if (c.main) WriteBytes(path, *c.main);
        if (c.backup) WriteBytes(path + ".bak", *c.backup);
        // A folder and a recorder for each case keep the file names and log lines of one case out
        // of the checks of the next.
        LogRecorder caseLog;

        SaveStore store(path);
        store.SetSyncWrites(false);
        EXPECT_EQ(store.Load(), c.outcome);
        EXPECT_EQ(PairsOf(store.Data()), c.table);

        std::vector<std::string> aside;
        for (const auto& name : dir.Names())
            if (name.find(".corrupt-") != std::string::npos) aside.push_back(name);
        ASSERT_EQ(int(aside.size()), c.movedAside);
        for (const auto& name : aside) {
            // Both originals are still there, byte for byte, under their new names.
            std::string bytes = ReadBytes(dir.File(name));
            // The presence of each optional is tested first, because some cases have no main file
            // or no backup to compare with.
            EXPECT_TRUE((c.main && bytes == *c.main) || (c.backup && bytes == *c.backup)) << name;
            EXPECT_TRUE(caseLog.HasError(dir.File(name))) << "the log names where the file went";
        }
        if (c.outcome == SaveStore::LoadOutcome::RestoredFromBackup) {
            EXPECT_EQ(FilePairs(path), c.table) << "the save file is written again from the backup";
            EXPECT_EQ(ReadBytes(path + ".bak"), *c.backup) << "and the backup stays as it was";
        }
        if (c.outcome == SaveStore::LoadOutcome::Loaded) {
            // A normal load must log nothing at all, not merely no errors.
            EXPECT_TRUE(caseLog.Lines().empty());
        }
    }
}

TEST_F(SaveStoreTest, ReadingTellsAMissingFileFromAnUnreadableOne) {
    WriteBytes(folder.File("plain"), "x");
    std::filesystem::create_directory(folder.File("folder"));
    // One byte more than 1 MiB, which must already be refused for its size.
    WriteBytes(folder.File("huge"), std::string(1024 * 1024 + 1, '\0'));
    struct Case {
        std::string path;
        SaveFileRead::Status status;
        const char* reason;
    };
    // A path that runs through a regular file counts as Missing, not Unreadable: no save can exist
    // there, so there is nothing to move aside.
    const Case cases[] = {
        {folder.File("missing"), SaveFileRead::Status::Missing, ""},
        {folder.File("plain") + "/data.dat", SaveFileRead::Status::Missing, ""},
        {folder.File("folder"), SaveFileRead::Status::Unreadable, "not a regular file"},
        {folder.File("huge"), SaveFileRead::Status::Unreadable, "too large"},
        {folder.File("plain"), SaveFileRead::Status::Unreadable, "serialization header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SaveFileRead read = ReadSaveFile(c.path);
        EXPECT_EQ(read.status, c.status);
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
}

// The two moves follow each other at once, so a name that differed only by the clock's second
// could come out the same twice. Reading both copies back shows that the second move did not
// overwrite the first.
TEST_F(SaveStoreTest, MovingAsideNeverReplacesAnEarlierCopy) {
    std::string first, second, error;
    WriteBytes(DataPath(), "one");
    first = MoveSaveFileAside(DataPath(), error);
    WriteBytes(DataPath(), "two");
    second = MoveSaveFileAside(DataPath(), error);
    // An empty result means that the move failed, so the test stops here rather than reading from
    // an empty path.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadBytes(first), "one");
    EXPECT_EQ(ReadBytes(second), "two");
}

}  // namespace
