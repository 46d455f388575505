// The log: each file line time-stamped (listeners get the text as it was given),
// each run a new file with the last runs kept beside it, a run's file stopped at
// its cap without pushing the earlier runs out, and stderr showing warnings and
// errors unless asked for every level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
// The log's settings and open file are shared by the whole process, so each test has to leave them
// as it found them.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test runs going on at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("dl_log_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        dl::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        // Closes before the folder is removed, and also when a test stopped early at a failed
        // ASSERT with its file still open.
        dl::Log::CloseFile();
        dl::Log::SetEchoToStderr(true);
        fs::remove_all(dir);
    }
    // A missing file gives an empty list, not an error, so callers check the number of lines
    // before they index into it.
    static std::vector<std::string> Lines(const fs::path& p) {
        std::vector<std::string> lines;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    fs::path dir;
};
}  // namespace

TEST_F(LogFileTest, LinesAreTimeStampedInTheFileOnly) {
    std::vector<std::string> heard;
    // The listener writes into a local, so it has to be removed before this test returns. It
    // copies the text, as a string_view does not own what it shows.
    const int token = dl::Log::AddListener([&](std::string_view text, bool) { heard.emplace_back(text); });
    ASSERT_TRUE(dl::Log::OpenFile((dir / "driftline.log").string()));
    dl::Log::Info("CreateTheLevel enter");
    dl::Log::Error("What car is this??");
    dl::Log::RemoveListener(token);
    EXPECT_EQ(heard, (std::vector<std::string>{"CreateTheLevel enter", "What car is this??"}));
    // The log is still open here, so this passes only if lines reach the file without waiting for
    // CloseFile.
    const auto lines = Lines(dir / "driftline.log");
    ASSERT_EQ(lines.size(), 2u);
    // regex_match has to cover the whole line: date, time to the millisecond, Z, one space, then
    // the message as group 1.
    const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, stamped)) << lines[0];
    EXPECT_EQ(m[1], "CreateTheLevel enter");
    ASSERT_TRUE(std::regex_match(lines[1], m, stamped)) << lines[1];
    // The level's prefix is written to the file, while the listener above got the bare text.
    EXPECT_EQ(m[1], "error: What car is this??");
}

TEST_F(LogFileTest, EachRunStartsAFileAndTheLastRunsAreKept) {
    const std::string path = (dir / "driftline.log").string();
    for (int run = 1; run <= 6; ++run) {
        // Keeps three files in all, each with a cap of 1 << 20, which is 1048576 bytes.
        ASSERT_TRUE(dl::Log::OpenFile(path, {3, 1 << 20}));
        dl::Log::Info("run " + std::to_string(run));
        dl::Log::CloseFile();
    }
    // Cuts the stamp off at the first space. A file that is missing or has any number of lines
    // other than one gives "?", which matches no expected text.
    auto only = [&](const std::string& file) {
        const auto lines = Lines(file);
        return lines.size() == 1 ? lines[0].substr(lines[0].find(' ') + 1) : std::string("?");
    };
    // After six runs the plain name holds run 6, .1 run 5 and .2 run 4; runs 1 to 3 have been
    // dropped.
    EXPECT_EQ(only(path), "run 6");
    EXPECT_EQ(only(path + ".1"), "run 5");
    EXPECT_EQ(only(path + ".2"), "run 4");
    EXPECT_FALSE(fs::exists(path + ".3")) << "three files kept in all";
}

TEST_F(LogFileTest, AFloodStopsAtTheRunsCapAndKeepsTheEarlierRunsAndTheClosingLine) {
    const std::string path = (dir / "driftline.log").string();
    for (int run = 1; run <= 4; ++run) {
        ASSERT_TRUE(dl::Log::OpenFile(path, {5, 1000}));
        dl::Log::Info("run " + std::to_string(run));
        dl::Log::CloseFile();
    }
    // The fifth run with five files kept, so all four earlier ones still fit. A flood that rotated
    // at its cap would push them out.
    ASSERT_TRUE(dl::Log::OpenFile(path, {5, 1000}));
    dl::Log::Info("the flood's run");
    // With stamp and prefix each line takes more than 60 bytes, so this offers over 300000 bytes
    // against a cap of 1000.
    for (int i = 0; i < 5000; ++i) dl::Log::Error("a line of about forty characters, " + std::to_string(i));
    // Final still writes after the cap is reached, where Info and Error lines are left out.
    dl::Log::Final(dl::LogLevel::Info, "run ended: frames, exit 0");
    dl::Log::CloseFile();

    for (int back = 1; back <= 4; ++back) {
        const auto lines = Lines(path + "." + std::to_string(back));
        // Run 4 is one file back and run 1 is four back, hence 5 - back below.
        ASSERT_EQ(lines.size(), 1u) << back;
        EXPECT_NE(lines[0].find("run " + std::to_string(5 - back)), std::string::npos) << lines[0];
    }
    // The 400 bytes leave room for what may follow the cap: the warning, the count of lines left
    // out and the closing line.
    EXPECT_LE(fs::file_size(path), 1000u + 400u);
    const auto lines = Lines(path);
    // The first line and the three closing ones make four; this also keeps the size() - 3 index
    // below in range.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines.front().find("the flood's run"), std::string::npos);
    EXPECT_NE(lines[lines.size() - 3].find("warning: the log of this run reached its cap"), std::string::npos)
        << lines[lines.size() - 3];
    EXPECT_NE(lines[lines.size() - 2].find("lines were left out past the cap"), std::string::npos);
    EXPECT_NE(lines.back().find("run ended: frames, exit 0"), std::string::npos) << "the closing line is kept";
}

TEST_F(LogFileTest, ARunThatSaysNothingRotatesNothingAndLeavesNoFile) {
    const std::string path = (dir / "driftline.log").string();
    ASSERT_TRUE(dl::Log::OpenFile(path));
    dl::Log::Info("the run before");
    dl::Log::CloseFile();
    ASSERT_TRUE(dl::Log::OpenFile(path));
    // This run wrote no line, so the earlier run's file keeps its name and is not moved to .1.
    dl::Log::CloseFile();
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the run before"), std::string::npos);
    EXPECT_FALSE(fs::exists(path + ".1"));
    EXPECT_FALSE(dl::Log::OpenFile((dir / "no-such-folder" / "driftline.log").string())) << "an unwritable place is told";
    dl::Log::Info("goes nowhere");
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

TEST_F(LogFileTest, StderrShowsWarningsAndErrorsUnlessAskedForAllAndTheFileHasEveryLevel) {
    const std::string path = (dir / "driftline.log").string();
    ASSERT_TRUE(dl::Log::OpenFile(path));
    dl::Log::SetEchoToStderr(true);
    // One message of each level, spoken twice below so that the two stderr settings can be
    // compared on the same input.
    auto speak = [] {
        dl::Log::Info("CreateTheLevel enter");
        dl::Log::Warning("No audio device could be opened");
        dl::Log::Error("What car is this??");
    };
    ::testing::internal::CaptureStderr();
    speak();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: No audio device could be opened\nerror: What car is this??\n");
    dl::Log::SetStderrLevel(dl::LogLevel::Info);
    ::testing::internal::CaptureStderr();
    speak();
    const std::string verbose = ::testing::internal::GetCapturedStderr();
    // The level is shared by the process, so it goes back to the one the first capture ran under.
    dl::Log::SetStderrLevel(dl::LogLevel::Warning);
    EXPECT_EQ(verbose, "CreateTheLevel enter\nwarning: No audio device could be opened\nerror: What car is this??\n");
    dl::Log::SetEchoToStderr(false);
    dl::Log::CloseFile();
    const auto lines = Lines(path);
    // Two rounds of three messages: the stderr level does not filter the file.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1), "CreateTheLevel enter");
    EXPECT_EQ(lines[1].substr(lines[1].find(' ') + 1), "warning: No audio device could be opened");
    EXPECT_EQ(lines[2].substr(lines[2].find(' ') + 1), "error: What car is this??");
}
