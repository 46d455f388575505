// The typed progress record: defaults, the car array and the unlock tiers.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <set>

#include "engine/platform/Random.h"
#include "game/save/ProgressRecord.h"
#include "game/save/SaveFile.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::LogRecorder;
using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace {

// Checks ProgressRecord through its typed getters and setters, its car array and the random draw
// of a locked car, against a save file in a scratch folder. Each test gets a new folder and
// record, so it begins with no stored keys. Where persistence matters, a second record is loaded
// from the same path and compared with the first. In the car array, -1 means locked and 0 or more
// is the level of an owned car; most tests build on that rule.
class ProgressRecordTest : public ::testing::Test {
protected:
    ProgressRecordTest() : record(SaveStore::PathInFolder(folder.Path().string())) { record.SetSyncWrites(false); }

    // Owns exactly the given cars (all others locked) in the file, then reloads.
    void Own(const std::set<int>& owned) {
        // Starts with all 24 cars locked and puts the listed ones at level 0, so {0, 15} leaves 22
        // locked. An index above 23 would write past the vector.
        std::vector<int> cars(24, -1);
        for (int i : owned) cars[i] = 0;
        record.SaveArrayToData(ProgressRecord::CARS_KEY, cars);
    }

    // Must stay declared above record: members are built in declaration order, and record's
    // initializer asks this folder for its path.
    ScratchFolder folder;
    LogRecorder log;
    ProgressRecord record;
};

TEST_F(ProgressRecordTest, EveryPropertyHasItsDefaultAndKey) {
    // One row per stored key. storedValue has to differ from defaultValue, or a setter that does
    // nothing would pass the second loop.
    struct Property {
        const char* key;
        std::function<int()> get;     // bools as 0/1
        std::function<void()> set;    // stores something other than the default
        int defaultValue;
        int storedValue;
    };
    ProgressRecord& r = record;
    const Property properties[] = {
        {"car", [&] { return r.CurrentCar(); }, [&] { r.SetCurrentCar(7); }, 0, 7},
        {"carcost", [&] { return r.CurrentCarCost(); }, [&] { r.SetCurrentCarCost(500); }, 250, 500},
        {"coins", [&] { return r.Coins(); }, [&] { r.SetCoins(1234); }, 0, 1234},
        {"currentlevel", [&] { return r.CurrentLevel(); }, [&] { r.SetCurrentLevel(0); }, -1, 0},
        {"gdpr_asked", [&] { return int(r.GDPRAsked()); }, [&] { r.SetGDPRAsked(true); }, 0, 1},
        {"sound_on", [&] { return int(r.SoundOn()); }, [&] { r.SetSoundOn(false); }, 1, 0},
        {"music_on", [&] { return int(r.MusicOn()); }, [&] { r.SetMusicOn(false); }, 1, 0},
        {"haptic_on", [&] { return int(r.HapticOn()); }, [&] { r.SetHapticOn(false); }, 1, 0},
        {"shadowsandroid_on", [&] { return int(r.ShadowsAndroidOn()); }, [&] { r.SetShadowsAndroidOn(true); }, 0, 1},
        {"ratemeclicked", [&] { return int(r.RateMeClicked()); }, [&] { r.SetRateMeClicked(true); }, 0, 1},
        {"ratemeasked", [&] { return r.RateMeAsked(); }, [&] { r.SetRateMeAsked(3); }, 0, 3},
        {"rewardedshown", [&] { return r.RewardedShownLifetime(); }, [&] { r.SetRewardedShownLifetime(11); }, 0, 11},
    };
    // All defaults are read before the first set, so the empty table checked next shows that a
    // getter answers with its default without storing it.
    for (const auto& p : properties) EXPECT_EQ(p.get(), p.defaultValue) << p.key;
    EXPECT_TRUE(record.Data().Empty());
    for (const auto& p : properties) {
        p.set();
        EXPECT_EQ(p.get(), p.storedValue) << p.key;
        EXPECT_TRUE(record.Data().Contains(p.key)) << p.key;
    }
    // And from the file.
    ProgressRecord reloaded(record.FilePath());
    reloaded.Load();
    EXPECT_EQ(reloaded.Coins(), 1234);
    EXPECT_FALSE(reloaded.MusicOn());
    EXPECT_EQ(reloaded.CurrentLevel(), 0);
    // One key for each of the 12 rows. A new row raises this number; the car array adds no key
    // because nothing here stores it.
    EXPECT_EQ(reloaded.Data().Size(), 12u);
}

// With no stored choice the level decides: 9 still shows the guide, 10 does not. A stored choice
// wins either way, so level 3 can be off and level 30 on.
TEST_F(ProgressRecordTest, TheDriftGuideIsOnUntilTheTenthLevelIsWonUnlessThePlayerChose) {
    struct Case {
        int level;   // stored level reached
        int chosen;  // -1: never switched
        bool on;
    } cases[] = {
        {-1, -1, true}, {0, -1, true}, {9, -1, true}, {10, -1, false}, {55, -1, false},
        {3, 0, false},  {30, 1, true}, {10, 1, true},
    };
    for (const Case& c : cases) {
        // Drops the previous row's choice, which would otherwise carry over into a later row whose
        // chosen is -1.
        record.ClearData();
        record.SetCurrentLevel(c.level);
        if (c.chosen >= 0) record.SetDriftGuideOn(c.chosen == 1);
        EXPECT_EQ(record.DriftGuideOn(), c.on) << "level " << c.level << ", chosen " << c.chosen;
    }
    ProgressRecord reloaded(record.FilePath());
    reloaded.Load();
    // The last row left level 10 with the guide switched on. The level alone would give off, so
    // true can only come from the stored choice.
    EXPECT_TRUE(reloaded.DriftGuideOn()) << "the choice is kept in the file";
}

TEST_F(ProgressRecordTest, FreshCarArrayOwnsOnlyTheFirstCar) {
    std::vector<int> expected(24, -1);
    expected[0] = 0;
    EXPECT_EQ(record.carLevels(), expected);
    EXPECT_EQ(record.NumberOfCars(), 24);
    EXPECT_EQ(record.NumberOfCarsOpen(), 1);
    EXPECT_TRUE(record.AreThereCarLeftToOpen());
    EXPECT_TRUE(record.IsCarOpen(0));
    EXPECT_FALSE(record.IsCarOpen(1));
    EXPECT_FALSE(record.Data().Contains("cars")) << "reading the array writes nothing";
}

TEST_F(ProgressRecordTest, ShortStoredArrayIsPaddedWithLockedCars) {
    WriteBytes(record.FilePath(), StandardGraph({{"cars", "{\"array\":[3,0,-1,2,-1,-1,-1,-1,-1,1]}"}}));
    record.Load();
    std::vector<int> expected = {3, 0, -1, 2, -1, -1, -1, -1, -1, 1};
    // Ten stored entries grow to 24 by adding 14 locked cars. The open count stays at 4: cars 0,
    // 1, 3 and 9.
    expected.resize(24, -1);
    EXPECT_EQ(record.carLevels(), expected);
    EXPECT_EQ(record.NumberOfCarsOpen(), 4);
    // Padding lives in memory until the next car store writes all 24.
    EXPECT_EQ(*record.Data().Find("cars")->get(), "{\"array\":[3,0,-1,2,-1,-1,-1,-1,-1,1]}");
    // Car 23 exists only through the padding, so this store succeeds only if the padded array is
    // what gets written.
    record.SetCarLevel(23, 5);
    expected[23] = 5;
    EXPECT_EQ(record.GetArrayFromData("cars"), expected);
}

// Entries 24 to 29 can be read by index but are not counted: 30 owned entries still give 24 open
// cars.
TEST_F(ProgressRecordTest, LongerStoredArrayIsKeptWhole) {
    std::vector<int> stored(30, 1);
    record.SaveArrayToData("cars", stored);
    EXPECT_EQ(record.carLevels(), stored);
    EXPECT_EQ(record.GetCarLevel(29), 1);
    EXPECT_EQ(record.NumberOfCarsOpen(), 24);
    EXPECT_FALSE(record.AreThereCarLeftToOpen());
}

// Opening sets level 0 and closing sets -1, whatever the level was before. Car 7 is opened and
// closed again, so only cars 0 and 5 remain open.
TEST_F(ProgressRecordTest, SetCarLevelAndOpenWriteTheWholeArray) {
    record.SetCarLevel(0, 3);
    record.SetCarOpen(0, true);  // an owned car at level 3 goes back to 0
    record.SetCarOpen(5, true);
    record.SetCarLevel(5, 4);
    record.SetCarOpen(7, true);
    record.SetCarOpen(7, false);
    EXPECT_EQ(record.GetCarLevel(0), 0);
    EXPECT_EQ(record.GetCarLevel(5), 4);
    EXPECT_EQ(record.GetCarLevel(7), -1);
    ProgressRecord reloaded(record.FilePath());
    reloaded.Load();
    EXPECT_EQ(reloaded.carLevels(), record.carLevels());
    EXPECT_EQ(reloaded.NumberOfCarsOpen(), 2);
}

TEST_F(ProgressRecordTest, CarIndicesOutsideTheArrayAreReportedAndIgnored) {
    for (int index : {24, 1000, -1}) {
        SCOPED_TRACE(index);
        // A recorder per index makes the count start over: one error each from GetCarLevel,
        // IsCarOpen and SetCarLevel.
        LogRecorder caseLog;
        EXPECT_EQ(record.GetCarLevel(index), 0);
        // Follows from the fallback level 0, which counts as owned. A caller cannot use this
        // result to test whether an index is valid.
        EXPECT_TRUE(record.IsCarOpen(index));
        record.SetCarLevel(index, 3);
        EXPECT_EQ(caseLog.CountErrors("What car is this??"), 3);
    }
    EXPECT_FALSE(record.Data().Contains("cars"));
}

TEST_F(ProgressRecordTest, CarCacheFollowsEveryChangeOfTheStoredArray) {
    // Opens car 3 and reads it back first, so a cached array that outlived the direct store below
    // would still report it open.
    record.SetCarOpen(3, true);
    EXPECT_TRUE(record.IsCarOpen(3));
    record.SaveArrayToData("cars", {0, 0, 0});  // a direct store under the same key
    EXPECT_EQ(record.NumberOfCarsOpen(), 3);
    EXPECT_FALSE(record.IsCarOpen(3));
    record.ClearData();
    EXPECT_EQ(record.NumberOfCarsOpen(), 1);
    // A file from elsewhere, with no checksum list (as an earlier version left it).
    std::filesystem::remove(ChecksumPathFor(record.FilePath()));
    WriteBytes(record.FilePath(), StandardGraph({{"cars", "{\"array\":[0,0,0,0,0]}"}}));
    // The count was 1 after the clear, so 5 shows that loading also replaces the cached array.
    record.Load();
    EXPECT_EQ(record.NumberOfCarsOpen(), 5);
}

struct TierCase {
    const char* name;
    std::set<int> owned;
    int range;  // candidates are the locked cars below this index
};

// How many cars are owned picks the range, not which ones: up to 3 give 9, 4 to 11 give 12, and 12
// or more give 24. With cars 0 to 9 and 23 owned, the count is 11 and only cars 10 and 11 can be
// drawn.
TEST_F(ProgressRecordTest, RandomLockedCarComesFromTheTierOfTheOwnedCount) {
    const TierCase cases[] = {
        {"1 owned", {0}, 9},
        {"3 owned, two far out", {0, 15, 20}, 9},
        {"4 owned", {0, 1, 2, 3}, 12},
        {"4 owned, some far out", {0, 13, 17, 22}, 12},
        {"11 owned", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 23}, 12},
        {"12 owned", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 24},
        {"23 owned", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Own(c.owned);
        std::set<int> candidates;
        for (int i = 0; i < c.range; ++i)
            if (!c.owned.count(i)) candidates.insert(i);
        // The fixed seed makes the draws repeatable. The widest case has 12 candidates, so 600
        // draws allow about 50 for each.
        dl::Random::Seed(1234);
        std::set<int> drawn;
        for (int n = 0; n < 600; ++n) drawn.insert(record.GetRandomLockedCarIndex());
        EXPECT_EQ(drawn, candidates) << "every draw is a candidate, and every candidate comes up";
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ProgressRecordTest, NoLockedCarLeftIsReported) {
    Own({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
    EXPECT_FALSE(record.AreThereCarLeftToOpen());
    // Index 0 is also a real car, so the return value alone does not tell that nothing was left;
    // AreThereCarLeftToOpen does.
    EXPECT_EQ(record.GetRandomLockedCarIndex(), 0);
    EXPECT_EQ(log.CountErrors("No locked cars left"), 1);
}

}  // namespace
