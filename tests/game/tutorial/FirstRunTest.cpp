// The whole game headless from an empty data folder: a first run through the
// tutorial by scripted touches — the welcome, a held left drift, a held right drift,
// the OK button — into the first level's main menu, read back from the trace and the
// save file; and free driving from the main menu and from the command line, which
// changes no state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "game/save/SaveCommand.h"
#include "tests/support/TraceLines.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dl_first_run_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        dl::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        dl::Log::SetEchoToStderr(true);
        fs::remove_all(dir);
    }
    // The first run's script through the tutorial and its OK, checked from the trace.
    void PlayTheTutorial(const std::string& script);
    std::vector<json> Run(Options o, long long frames, const std::string& script) {
        o.headless = true;
        o.frames = frames;
        o.dataDir = (dir / "data").string();
        o.contentDir = DRIFTLINE_TEST_CONTENT_DIR;
        o.traceFile = (dir / "trace.jsonl").string();
        o.seed = 3;
        o.inputScript = (dir / "input.txt").string();
        std::ofstream(o.inputScript) << script;
        EXPECT_EQ(RunGame(o), 0);
        return dltest::ReadTraceLines(o.traceFile);
    }
    static std::vector<std::string> States(const std::vector<json>& trace) { return dltest::StatesIn(trace); }
    static long long FrameOfLog(const std::vector<json>& trace, const std::string& text) {
        for (const json& l : trace)
            if (l["event"] == "log" && l["text"] == text) return l["frame"];
        return -1;
    }
    static std::string Errors(const std::vector<json>& trace) {
        std::string errors;
        for (const json& l : trace)
            if (l["event"] == "log" && l["error"] == true) errors += l["text"].get<std::string>() + "\n";
        return errors;
    }
    json Dump() {
        std::ostringstream out, err;
        EXPECT_EQ(RunSaveCommand({"save", "dump", (dir / "data" / "data.dat").string()}, out, err), 0) << err.str();
        return json::parse(out.str());
    }
    fs::path dir;
};
}  // namespace

TEST_F(FirstRunTest, TheTutorialTeachesBothDriftsAndLeadsIntoTheFirstLevelsMainMenu) {
    // 1280 x 720. The first run's data-consent notice comes up over the tutorial, which
    // waits for it: after its button the welcome still runs its three seconds, so the
    // two holds right after it count for nothing. Its button leaves the state alone.
    // The OK button sits at the bottom middle: tapping there before the end only steers.
    const std::string script =
        "150 pointer down 640 88\n155 pointer up\n"           // on the notice's shade
        "300 pointer down 640 212\n304 pointer up\n"          // "OK, LET'S DRIVE"
        "320 pointer down 150 400\n450 pointer up\n"          // left, 130 frames, in the welcome
        "480 pointer down 1150 400\n620 pointer up\n"         // right, 140 frames, before its turn
        "640 pointer down 150 400\n710 pointer up\n"          // left, broken off after 70 frames
        "720 pointer down 150 400\n860 pointer up\n"          // left, 140 frames
        "880 pointer down 1150 400\n1030 pointer up\n";       // right, 150 frames
    // OK, as a pointer, Enter, Space or the pad's A press it.
    for (const char* ok : {"1080 pointer down 640 88\n1084 pointer up\n", "1080 key Enter down\n1084 key Enter up\n",
                           "1080 key Space down\n1084 key Space up\n", "1080 key GamepadA down\n1084 key GamepadA up\n"}) {
        SCOPED_TRACE(ok);
        fs::remove_all(dir / "data");
        PlayTheTutorial(script + ok);
    }
}

void FirstRunTest::PlayTheTutorial(const std::string& script) {
    Options o;
    auto trace = Run(o, 1120, script);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(States(trace), (std::vector<std::string>{"MainMenu", "Playing", "MainMenu"}))
        << "loading ends in the tutorial, the notice changes nothing, the completion itself tells no listener";
    const long long completed = FrameOfLog(trace, "Tutorial completed");
    EXPECT_GT(completed, 980) << "the holds under the welcome and the broken-off one did not count";
    EXPECT_LT(completed, 1040);
    int completions = 0;
    for (const json& l : trace) completions += l["event"] == "log" && l["text"] == "Tutorial completed";
    EXPECT_EQ(completions, 1);
    const json& end = trace.back();
    EXPECT_EQ(end["state"], "MainMenu");
    EXPECT_EQ(end["level"], 0);
    EXPECT_GT(end["currentStageCoinTarget"].get<int>(), 0) << "the first level is built";
    EXPECT_EQ(Dump()["currentlevel"], "0") << "the tutorial is not shown again";
    EXPECT_EQ(Errors(trace), "");
}

TEST_F(FirstRunTest, TheMainMenusButtonStartsFreeDrivingAndBackEndsIt) {
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data" / "data.dat").string(), "--int", "currentlevel=1",
                              "--bool", "gdpr_asked=true"},
                             out, err),
              0);
    // 1280 x 720: FREE DRIVE below GARAGE in the menu's column, BACK at the top left.
    auto trace = Run(Options{}, 460,
                     "200 pointer down 640 101\n204 pointer up\n300 key D down\n360 key D up\n"
                     "400 pointer down 70 680\n404 pointer up\n");
    EXPECT_EQ(FrameOfLog(trace, "Free driving started"), 204);
    EXPECT_EQ(FrameOfLog(trace, "d key was pressed"), 300);
    EXPECT_EQ(FrameOfLog(trace, "a key was pressed"), -1) << "the press on BACK does not steer";
    EXPECT_EQ(FrameOfLog(trace, "Free driving ended"), 404);
    EXPECT_EQ(States(trace), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(trace.back()["level"], 1);
    EXPECT_EQ(Errors(trace), "");
}

TEST_F(FirstRunTest, FreeDrivingFromTheCommandLineChangesNoState) {
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data" / "data.dat").string(), "--int", "currentlevel=2",
                              "--int", "coins=55"},
                             out, err),
              0);
    ParseResult parsed = ParseCommandLine({"--headless", "--free-drive"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_TRUE(parsed.options->freeDrive);
    auto trace = Run(*parsed.options, 400,
                     "100 key A down\n180 key A up\n200 pointer down 1200 300\n260 pointer up\n"
                     "300 key Escape down\n302 key Escape up\n");
    EXPECT_EQ(States(trace), std::vector<std::string>{"MainMenu"});
    EXPECT_GT(FrameOfLog(trace, "Free driving started"), 0);
    EXPECT_EQ(FrameOfLog(trace, "a key was pressed"), 100);
    EXPECT_EQ(FrameOfLog(trace, "d key was pressed"), 200) << "the right half of the screen steers right";
    EXPECT_EQ(FrameOfLog(trace, "Free driving ended"), 300);
    const json& end = trace.back();
    EXPECT_EQ(end["state"], "MainMenu");
    EXPECT_EQ(end["level"], 2);
    EXPECT_EQ(end["coins"], 55);
    EXPECT_EQ(Dump()["currentlevel"], "2");
    EXPECT_EQ(Errors(trace), "");
}
