// The log file: each line time-stamped (listeners get the text as it was given),
// each opening a new file with the last runs kept beside it, and a file that
// grows past its cap rotated like a new run.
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
// Gives each test an empty folder for its log files. The process id and test name keep parallel
// runs and other tests apart.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dl_log_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        dl::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        // The log is process-wide: left open, it would go on writing to this test's file in later
        // tests. Closing comes before the folder is removed.
        dl::Log::CloseFile();
        dl::Log::SetEchoToStderr(true);
        fs::remove_all(dir);
    }
    // A file that can't be opened gives an empty list, the same as an empty file.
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
    const int token = dl::Log::AddListener([&](std::string_view text, bool) { heard.emplace_back(text); });
    ASSERT_TRUE(dl::Log::OpenFile((dir / "driftline.log").string()));
    dl::Log::Info("CreateTheLevel enter");
    dl::Log::Error("What car is this??");
    dl::Log::RemoveListener(token);
    EXPECT_EQ(heard, (std::vector<std::string>{"CreateTheLevel enter", "What car is this??"}));
    // The log is still open here, so both lines must have reached the file without waiting for a
    // close.
    const auto lines = Lines(dir / "driftline.log");
    ASSERT_EQ(lines.size(), 2u);
    // The group captures what follows the stamp. In the file an error also carries the prefix
    // "error: ", which the listener above did not receive.
    const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, stamped)) << lines[0];
    EXPECT_EQ(m[1], "CreateTheLevel enter");
    ASSERT_TRUE(std::regex_match(lines[1], m, stamped)) << lines[1];
    EXPECT_EQ(m[1], "error: What car is this??");
}

TEST_F(LogFileTest, EachRunStartsAFileAndTheLastRunsAreKept) {
    const std::string path = (dir / "driftline.log").string();
    for (int run = 1; run <= 6; ++run) {
        // Keeps three files, counting the current one, with a size cap far above one line, so only
        // reopening rotates. After run 6 the older two are runs 5 and 4.
        ASSERT_TRUE(dl::Log::OpenFile(path, {3, 1 << 20}));
        dl::Log::Info("run " + std::to_string(run));
        dl::Log::CloseFile();
    }
    // Gives the text of a file's single line without its stamp, which ends at the first space. Any
    // other number of lines gives "?", so a mixed or missing file fails the comparison.
    auto only = [&](const std::string& file) {
        const auto lines = Lines(file);
        return lines.size() == 1 ? lines[0].substr(lines[0].find(' ') + 1) : std::string("?");
    };
    EXPECT_EQ(only(path), "run 6");
    EXPECT_EQ(only(path + ".1"), "run 5");
    EXPECT_EQ(only(path + ".2"), "run 4");
    EXPECT_FALSE(fs::exists(path + ".3")) << "three files kept in all";
}

TEST_F(LogFileTest, AFilePastItsCapIsRotatedSoTheLogStaysBounded) {
    const std::string path = (dir / "driftline.log").string();
    ASSERT_TRUE(dl::Log::OpenFile(path, {2, 1000}));
    // With its stamp a line takes about 62 bytes, so 200 lines come to some 12 KB, several times
    // what two files of 1000 bytes can hold.
    for (int i = 0; i < 200; ++i) dl::Log::Info("a line of about forty characters, " + std::to_string(i));
    dl::Log::CloseFile();
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(dir)) total += e.file_size();
    // The extra 100 bytes per file leave room for the one line that crosses the cap.
    EXPECT_LE(total, 2 * (1000 + 100u));
    const auto last = Lines(path);
    ASSERT_FALSE(last.empty());
    EXPECT_NE(last.back().find("forty characters, 199"), std::string::npos) << "the newest lines are kept";
}
