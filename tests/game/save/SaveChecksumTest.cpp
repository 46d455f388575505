// The checksum list beside the save file: every single-bit change and every cut
// of a played save reads as damage (never as other progress), with and without a
// good backup; changes to the backup or to the list itself leave the save as it
// was; a folder of an earlier version, with no list, loads as before.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/save/ProgressRecord.h"
#include "game/save/SaveChecksums.h"
#include "game/save/SaveFile.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::LogRecorder;
using savetest::ReadBytes;
using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace fs = std::filesystem;

namespace {

// A save the game wrote during a real headless run of three levels (coins, levels,
// cars, settings, shared "True" records).
std::string PlayedSave() { return ReadBytes(std::string(DRIFTLINE_TEST_DATA_DIR) + "/save/played.dat"); }

using Entries = std::vector<std::pair<std::string, std::string>>;
Entries EntriesOf(const SaveTable& table) {
    Entries out;
    for (const auto& e : table.Entries()) out.emplace_back(e.key, *e.value);
    return out;
}

// The files of a data folder, to be put back before each trial.
struct FolderState {
    std::string main, backup, sums;
    bool withBackup = true;
};

class SaveChecksumTest : public ::testing::Test {
protected:
    std::string DataPath() const { return folder.File("data.dat"); }

    // The played save as the game leaves it after one more store: data.dat, its
    // backup (the played file) and the list naming both.
    FolderState PlayedFolder() {
        WriteBytes(DataPath(), PlayedSave());
        {
            ProgressRecord record(DataPath());
            record.SetSyncWrites(false);
            EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::Loaded);
            record.SetRateMeAsked(record.RateMeAsked() + 1);
        }
        FolderState state{ReadBytes(DataPath()), ReadBytes(DataPath() + ".bak"), ReadBytes(ChecksumPathFor(DataPath()))};
        EXPECT_EQ(state.backup, PlayedSave());
        return state;
    }

    void PutBack(const FolderState& state) {
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove(entry.path());
        WriteBytes(DataPath(), state.main);
        if (state.withBackup) WriteBytes(DataPath() + ".bak", state.backup);
        WriteBytes(ChecksumPathFor(DataPath()), state.sums);
    }

    struct Trial {
        SaveStore::LoadOutcome outcome;
        Entries loaded;
        bool damageLogged;  // an error line names data.dat as damaged or unreadable
    };
    Trial Load() {
        LogRecorder log;
        ProgressRecord record(DataPath());
        record.SetSyncWrites(false);
        Trial t{record.Load(), EntriesOf(record.Data()), false};
        t.damageLogged = log.HasError("The save file " + DataPath() + " cannot be read");
        return t;
    }

    ScratchFolder folder;
};

std::string FlipBit(std::string bytes, std::size_t bit) {
    bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
    return bytes;
}

// Every flip and cut of data.dat: the load gives the very same table or says
// the file is damaged and plays the backup (or starts empty without one).
TEST_F(SaveChecksumTest, NoChangedBitOrCutOfAPlayedSaveLoadsSilently) {
    const FolderState good = PlayedFolder();
    const Entries current = EntriesOf(ReadSaveFile(DataPath()).table);
    const Entries previous = EntriesOf(ReadSaveFile(DataPath() + ".bak").table);
    ASSERT_GE(current.size(), 10u) << "a played save holds the game's keys";

    for (bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a good backup" : "without a backup");
        std::vector<std::string> variants;
        for (std::size_t bit = 0; bit < good.main.size() * 8; ++bit) variants.push_back(FlipBit(good.main, bit));
        for (std::size_t length = 0; length < good.main.size(); ++length) variants.push_back(good.main.substr(0, length));
        int silent = 0, reported = 0;
        for (std::size_t i = 0; i < variants.size(); ++i) {
            FolderState state = good;
            state.main = variants[i];
            state.withBackup = withBackup;
            PutBack(state);
            const Trial t = Load();
            if (t.outcome == SaveStore::LoadOutcome::Loaded && t.loaded == current) continue;
            const bool asReported = t.damageLogged && (withBackup ? t.outcome == SaveStore::LoadOutcome::RestoredFromBackup &&
                                                                        t.loaded == previous
                                                                  : t.outcome == SaveStore::LoadOutcome::StartedEmpty &&
                                                                        t.loaded.empty());
            if (asReported) {
                ++reported;
            } else if (++silent <= 5) {
                ADD_FAILURE() << "variant " << i << " loaded " << t.loaded.size() << " keys without a word";
            }
        }
        EXPECT_EQ(silent, 0);
        EXPECT_EQ(reported, int(variants.size())) << "every variant differs from the file, so every one is damage";
    }
}

// A flip in the backup or in the list leaves the good save file loading as it is.
TEST_F(SaveChecksumTest, AChangedBitInTheBackupOrTheListLeavesTheSaveAsItWas) {
    const FolderState good = PlayedFolder();
    const Entries current = EntriesOf(ReadSaveFile(DataPath()).table);
    struct Target {
        const char* name;
        std::string FolderState::*file;
    };
    for (const Target& target : {Target{"the backup", &FolderState::backup}, Target{"the list", &FolderState::sums}}) {
        SCOPED_TRACE(target.name);
        const std::string& bytes = good.*target.file;
        int changed = 0;
        for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
            FolderState state = good;
            state.*target.file = FlipBit(bytes, bit);
            PutBack(state);
            const Trial t = Load();
            if (t.outcome != SaveStore::LoadOutcome::Loaded || t.loaded != current) ++changed;
        }
        EXPECT_EQ(changed, 0);
    }
}

// The list's own check: a list cut short or changed is not used (the files read
// as an earlier version read them), and it is written whole by the next save.
TEST_F(SaveChecksumTest, ADamagedListIsNotUsedAndTheNextSaveWritesItWhole) {
    const std::string list = FormatSaveChecksums({{0x12345678u, 400}, {0xabcdef01u, 398}});
    ASSERT_TRUE(ParseSaveChecksums(list).Usable());
    EXPECT_TRUE(ParseSaveChecksums(list + "bytes an earlier, longer list left").Usable());
    EXPECT_EQ(ParseSaveChecksums(list).entries.size(), 2u);
    for (std::size_t length = 0; length < list.size(); ++length)
        EXPECT_EQ(ParseSaveChecksums(list.substr(0, length)).state, SaveChecksums::State::Damaged) << length;
    std::vector<SaveChecksum> tooMany(kMaxSaveChecksums + 1, SaveChecksum{1, 2});
    EXPECT_EQ(ParseSaveChecksums(FormatSaveChecksums(tooMany)).state, SaveChecksums::State::Damaged);

    WriteBytes(DataPath(), StandardGraph({{"coins", "70"}}));
    WriteBytes(ChecksumPathFor(DataPath()), list.substr(0, 30));
    LogRecorder log;
    ProgressRecord record(DataPath());
    EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::Loaded);
    EXPECT_EQ(record.Coins(), 70);
    EXPECT_TRUE(log.HasError("The checksum file " + ChecksumPathFor(DataPath()) + " is damaged"));
    record.SetCoins(80);
    const SaveChecksums now = ReadSaveChecksums(DataPath());
    ASSERT_TRUE(now.Usable());
    EXPECT_TRUE(now.Lists(ChecksumOf(ReadBytes(DataPath()))));
    EXPECT_TRUE(now.Lists(ChecksumOf(ReadBytes(DataPath() + ".bak"))));
}

// A folder an earlier version wrote has no list: it loads, the first save lists
// both files, and from then on a change to either reads as damage.
TEST_F(SaveChecksumTest, AFolderWithoutAListLoadsAndIsCheckedFromItsFirstSave) {
    const std::string old = StandardGraph({{"coins", "900"}, {"currentlevel", "4"}});
    WriteBytes(DataPath(), old);
    WriteBytes(DataPath() + ".bak", StandardGraph({{"coins", "850"}}));
    {
        ProgressRecord record(DataPath());
        ASSERT_EQ(record.Load(), SaveStore::LoadOutcome::Loaded);
        EXPECT_EQ(record.Coins(), 900);
        EXPECT_FALSE(fs::exists(ChecksumPathFor(DataPath()))) << "loading writes nothing";
        record.SetCoins(1000);
    }
    EXPECT_EQ(ReadBytes(DataPath() + ".bak"), old);
    WriteBytes(DataPath(), StandardGraph({{"coins", "1001"}, {"currentlevel", "4"}}));  // not what the game wrote
    LogRecorder log;
    ProgressRecord record(DataPath());
    EXPECT_EQ(record.Load(), SaveStore::LoadOutcome::RestoredFromBackup);
    EXPECT_EQ(record.Coins(), 900);
    EXPECT_TRUE(log.HasError("does not match its checksum in data.dat.sum"));
}

}  // namespace
