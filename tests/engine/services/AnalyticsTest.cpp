// Local analytics: the JSON-lines file and the trace, keeping events while the
// file cannot be written, the file's size cap, and the dependency check on its worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "engine/services/LocalAnalytics.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace dl;
namespace fs = std::filesystem;

namespace {
// Drives LocalAnalytics against a data folder that does not exist yet and reads back what it
// wrote. Each line of a file is parsed as one JSON value, so a torn line throws and fails the
// test, while a file that cannot be opened gives no lines. The file tests compare those lines with
// the trace and log captures. The dependency checks need no folder: they advance frames by hand
// and watch for a callback made from another thread.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

class AnalyticsFile : public ::testing::Test {
protected:
    dltest::ScratchFolder scratch;
    // Declared after scratch because its initialiser reads scratch.root, and members are
    // initialised in order of declaration.
    fs::path data = scratch.root / "not" / "there" / "yet";
    // No TearDown is needed: the destructor of scratch sets the data folder again and removes the
    // files.
    void SetUp() override { Platform::SetDataFolder(data.string()); }
};
}  // namespace

TEST_F(AnalyticsFile, EventsGoToTheFileAsJsonLinesAndToTheTrace) {
    dltest::TraceCapture trace;
    LocalAnalytics analytics;
    analytics.LogEvent("Rewarded_lifetime_10");
    analytics.LogEvent("Level_started", "level", "level_1");
    // The quotes and the newline must be escaped to keep the event on one line. The lone 0xFF byte
    // is not valid UTF-8, which nlohmann's dump refuses by throwing unless told to replace it.
    analytics.LogEvent("Rewarded_video", "placements", "say \"hi\"\nnext line \xff");

    const auto lines = ReadLines(data / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u) << "the folder is created and one line holds one event";
    EXPECT_EQ(lines[0]["name"], "Rewarded_lifetime_10");
    EXPECT_FALSE(lines[0].contains("param"));
    EXPECT_EQ(lines[1]["name"], "Level_started");
    EXPECT_EQ(lines[1]["param"], "level");
    EXPECT_EQ(lines[1]["value"], "level_1");
    EXPECT_EQ(lines[2]["value"], "say \"hi\"\nnext line \xEF\xBF\xBD") << "a broken byte becomes U+FFFD";
    for (const auto& l : lines) EXPECT_TRUE(l["time"].is_string());

    const auto traced = trace.Events("analytics");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0]["name"], "Rewarded_lifetime_10");
    EXPECT_FALSE(traced[0].contains("param"));
    EXPECT_EQ(traced[1]["param"], "level");
    EXPECT_EQ(traced[1]["value"], "level_1");
}

TEST_F(AnalyticsFile, AFileThatCannotBeWrittenLogsOnceAndKeepsEveryEventForLater) {
    dltest::LogCapture log;
    fs::create_directories(data.parent_path());
    // A regular file at the folder's path blocks both creating the folder and opening a file below
    // it. Its parent has to exist first, since an ofstream creates no folders.
    std::ofstream(data.string()) << "a file where the data folder should be";
    LocalAnalytics analytics;
    analytics.LogEvent("one");
    analytics.LogEvent("two", "p", "v");
    EXPECT_EQ(log.Errors(), 1) << "one error, not one per event";
    EXPECT_TRUE(log.HasErrorContaining("analytics.jsonl"));
    EXPECT_EQ(analytics.UnwrittenLines(), 2u);

    // With the obstacle gone, the next LogEvent is what brings the retry. The two kept events must
    // be written before the new one, or the order checked below breaks.
    fs::remove(data);
    analytics.LogEvent("three");
    EXPECT_EQ(analytics.UnwrittenLines(), 0u);
    const auto lines = ReadLines(data / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "one");
    EXPECT_EQ(lines[1]["name"], "two");
    EXPECT_EQ(lines[2]["name"], "three");
}

TEST_F(AnalyticsFile, TheFileIsRotatedAtItsCapSoItStaysBoundedAndNoEventIsSplit) {
    LocalAnalyticsOptions options;
    // An event takes over 50 bytes, so 200 of them pass 10,000 bytes and cannot fit into three
    // files of 1000. The oldest must therefore be dropped.
    options.maxFileBytes = 1000;
    options.keptFiles = 2;
    LocalAnalytics analytics(options);
    for (int i = 0; i < 200; ++i) analytics.LogEvent("Level_started", "level", "level_" + std::to_string(i));

    std::uintmax_t total = 0;
    int files = 0;
    for (const auto& e : fs::directory_iterator(data)) {
        total += e.file_size();
        ++files;
        EXPECT_LE(e.file_size(), 1000u) << e.path();
        for (const auto& line : ReadLines(e.path())) EXPECT_EQ(line["name"], "Level_started");  // whole lines only
    }
    EXPECT_EQ(files, 3) << "analytics.jsonl and the two before it";
    EXPECT_LE(total, 3000u);
    const auto newest = ReadLines(data / "analytics.jsonl");
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.back()["value"], "level_199");
    const auto before = ReadLines(data / "analytics.jsonl.1");
    ASSERT_FALSE(before.empty());
    // substr(6) cuts off "level_" and leaves the number. If the rotated file ends with level_190,
    // the new one must begin with level_191: a gap means a lost event, an equal number a doubled
    // one.
    EXPECT_EQ(std::stoi(before.back()["value"].get<std::string>().substr(6)) + 1,
              std::stoi(newest.front()["value"].get<std::string>().substr(6)))
        << "the rotated file ends where the new one begins";
}

TEST_F(AnalyticsFile, AnEventWithoutANameIsRefusedWithAnError) {
    dltest::LogCapture log;
    LocalAnalytics analytics;
    analytics.LogEvent("");
    EXPECT_TRUE(log.HasErrorContaining("without a name"));
    EXPECT_FALSE(fs::exists(data / "analytics.jsonl"));
}

TEST(AnalyticsCheck, CompletesOnAWorkerThreadWithTheSetStatusAfterItsFrames) {
    struct Case {
        int status;
        int frames;
    };
    for (Case c : {Case{0, 1}, Case{2, 1}, Case{0, 3}}) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << ", frames " << c.frames);
        LocalAnalytics analytics({c.status, c.frames});
        // No case uses -100 as its status, so this value means the callback has not run.
        std::atomic<int> reported{-100};
        // A plain variable is enough because the callback writes it before the atomic store, and
        // the test reads it after loading the stored status.
        std::thread::id caller;
        analytics.CheckDependencies([&](int status) {
            caller = std::this_thread::get_id();
            reported = status;
        });
        // With 3 frames this ticks twice and expects silence, and the tick after the loop
        // delivers. With 1 frame the body does not run.
        for (int i = 1; i < c.frames; ++i) {
            analytics.AdvanceFrame();
            EXPECT_EQ(reported.load(), -100) << "not before its frame";
        }
        analytics.AdvanceFrame();
        EXPECT_EQ(reported.load(), c.status) << "in place when the tick returns";
        EXPECT_NE(caller, std::this_thread::get_id());
        EXPECT_EQ(analytics.PendingChecks(), 0);
    }
}

TEST(AnalyticsCheck, APendingCheckIsDroppedWithItsServiceWithoutCallingBack) {
    std::atomic<bool> called{false};
    {
        // The check wants five frames and gets one, so it is still pending when the block ends.
        // The flag lives outside the block, so a callback made during destruction would still be
        // seen.
        LocalAnalytics analytics({0, 5});
        analytics.CheckDependencies([&](int) { called = true; });
        analytics.AdvanceFrame();
    }
    EXPECT_FALSE(called.load());
}
