// The whole game headless, from the loading scene: what a player's first run,
// a returning player's run, a won stage and a crash do, read back from the trace
// and the save file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "game/save/DataFolderLock.h"
#include "game/save/SaveCommand.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TraceLines.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Drives the complete game through RunGame inside the test process and judges it from outside, by
// exit code, trace lines, logged errors and the files left in the data folder. StoreSave prepares
// the save before a run, Run plays a number of frames with a scripted input and hands back the
// trace, and Dump reads the save afterwards. These helpers work on one data folder per test, so a
// second run in a test starts from what the first one left there. Tests that need damaged content
// call CopyContent first, which redirects later calls of Run to a private copy.
class HeadlessGameTest : public ::testing::Test {
protected:
    // The data folder has to exist before StoreSave or a run uses it. Echoing to stderr is
    // switched off because many tests here provoke errors on purpose.
    void SetUp() override {
        folder.emplace("dl_headless");
        dir = folder->Path();
        fs::create_directories(dir / "data");
        dl::Log::SetEchoToStderr(false);
    }
    // The echo setting belongs to the log, not to the fixture, so it is put back for whatever test
    // runs next in this process.
    void TearDown() override {
        dl::Log::SetEchoToStderr(true);
        folder.reset();
    }

    // Runs the game for `frames` frames with the given input script; returns the trace.
    std::vector<json> Run(long long frames, const std::string& script = {}, int expectedExit = 0) {
        // The data folder and file names are the same on each call, so progress stored by one run
        // is seen by the next one in the same test.
        Options o;
        o.headless = true;
        o.frames = frames;
        o.dataDir = (dir / "data").string();
        o.contentDir = contentDir.empty() ? dltest::ContentDir() : contentDir.string();
        o.traceFile = (dir / "trace.jsonl").string();
        // A fixed seed keeps the runs alike, which the frame numbers in the scripts and the
        // expected states depend on.
        o.seed = 7;
        // With an empty script the option stays unset and the game gets no script at all. The
        // stream is a temporary, so the file is flushed and closed at the end of that statement,
        // before RunGame opens it.
        if (!script.empty()) {
            o.inputScript = (dir / "input.txt").string();
            std::ofstream(o.inputScript) << script;
        }
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a wrong exit code the trace is still read and returned, so the caller's
        // checks can show more of what happened.
        EXPECT_EQ(RunGame(o), expectedExit);
        return dltest::ReadTraceLines(o.traceFile);
    }
    static std::vector<std::string> States(const std::vector<json>& trace) { return dltest::StatesIn(trace); }
    // Collects the texts of error log lines in trace order. The event is tested first because
    // reading an absent key from a const json object is undefined, and other kinds of line need
    // not carry an error field.
    static std::vector<std::string> Errors(const std::vector<json>& trace) {
        std::vector<std::string> errors;
        for (const json& l : trace)
            if (l["event"] == "log" && l["error"] == true) errors.push_back(l["text"]);
        return errors;
    }
    // Returns a reference into the caller's vector, which must outlive it. An empty trace has no
    // last line to refer to, hence the ASSERT_FALSE on empty() before many of the uses.
    static const json& End(const std::vector<json>& trace) { return trace.back(); }
    // Takes flag and value pairs as the save command expects them, such as "--int", "coins=40".
    // The ASSERT leaves only this helper on failure; the calling test carries on.
    void StoreSave(const std::vector<std::string>& sets) {
        std::vector<std::string> args{"save", "set", (dir / "data" / "data.dat").string()};
        args.insert(args.end(), sets.begin(), sets.end());
        std::ostringstream out, err;
        ASSERT_EQ(RunSaveCommand(args, out, err), 0) << err.str();
    }
    // Parses what the dump command prints. Values come back as strings even when stored as
    // integers, so tests compare with "40" and not 40. Output that is not JSON makes parse throw,
    // which fails the test.
    json Dump() {
        std::ostringstream out, err;
        EXPECT_EQ(RunSaveCommand({"save", "dump", (dir / "data" / "data.dat").string()}, out, err), 0) << err.str();
        return json::parse(out.str());
    }
    // A copy of the game's content to break: later runs use it.
    fs::path CopyContent() {
        // Call this once per test: without an overwrite option, fs::copy throws on files that are
        // already there.
        contentDir = dir / "content";
        fs::copy(dltest::ContentDir(), contentDir, fs::copy_options::recursive);
        return contentDir;
    }
    std::optional<dltest::TestFolder> folder;
    fs::path dir;
    fs::path contentDir;  // empty: the game's own content
};
}  // namespace

// With no save the game goes from the menu into play on the tutorial, level -1, with no input and
// no ReadyToPlay in between.
TEST_F(HeadlessGameTest, FirstRunEndsLoadingInPlayOnTheTutorial) {
    auto trace = Run(180);
    ASSERT_FALSE(trace.empty());
    const json& end = End(trace);
    EXPECT_EQ(end["event"], "end");
    EXPECT_EQ(end["state"], "Playing");
    EXPECT_EQ(end["level"], -1);
    EXPECT_EQ(States(trace), (std::vector<std::string>{"MainMenu", "Playing"}));
    // The streamed message is evaluated only when the check fails, so element 0 is read only if
    // there is one.
    EXPECT_TRUE(Errors(trace).empty()) << Errors(trace)[0];
}

// A stored level 0 makes this a player past the tutorial, for whom the game waits in the menu. The
// single press, down at frame 150 and up at 200, has to bring both ReadyToPlay and Playing.
TEST_F(HeadlessGameTest, AHeldKeyReadiesTheGameThenStartsPlay) {
    StoreSave({"--int", "currentlevel=0", "--int", "coins=40"});
    auto trace = Run(260, "150 key D down\n200 key D up\n");
    const json& end = End(trace);
    EXPECT_EQ(end["level"], 0);
    EXPECT_GE(end["coins"].get<int>(), 40) << "coins taken in play add to the balance";
    EXPECT_EQ(Dump()["coins"], "40") << "and are saved only when the level is won";
    EXPECT_EQ(States(trace), (std::vector<std::string>{"MainMenu", "ReadyToPlay", "Playing"}));
    EXPECT_EQ(end["state"], "Playing");
    EXPECT_GT(end["currentStageCoinTarget"].get<int>(), 0);
    EXPECT_TRUE(Errors(trace).empty()) << Errors(trace)[0];
}

// The tap at frame 100 starts the stage and nothing steers after it, so the crash must come before
// the restart at frame 1000. The tap at 1010 starts the second attempt, and the run stops 90
// frames later, while the new car is still at full health.
TEST_F(HeadlessGameTest, ACrashEndsInFailedAndARestartPutsANewCarOnTheStage) {
    StoreSave({"--int", "currentlevel=0", "--int", "carcost=0"});
    // Straight on from the start runs into the level's deadly wall.
    auto trace = Run(1100,
                     "100 key A down\n104 key A up\n"
                     "1000 press GameData.RestartTheStage\n"
                     "1010 key D down\n1014 key D up\n");
    EXPECT_EQ(States(trace),
              (std::vector<std::string>{"MainMenu", "ReadyToPlay", "Playing", "Failed", "ReadyToPlay", "Playing"}));
    const json& end = End(trace);
    EXPECT_EQ(end["state"], "Playing");
    EXPECT_EQ(end["carHealth"], 1.0);
    EXPECT_EQ(Dump()["carcost"], "250") << "a stored price of 0 is replaced during loading";
    bool crashSound = false;
    for (const json& l : trace)
        if (l["event"] == "sound" && l["op"] == "play" && l["source"] == "crash") crashSound = true;
    EXPECT_TRUE(crashSound);
}

// The first script line is valid and the second is not, so a bad line further down must also stop
// the start. The code is 2, where tests of a run that fails expect 1.
TEST_F(HeadlessGameTest, BadInputScriptIsRefusedWithItsLine) {
    Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.contentDir = dltest::ContentDir();
    o.inputScript = (dir / "bad.txt").string();
    std::ofstream(o.inputScript) << "10 key A down\n11 jump\n";
    EXPECT_EQ(RunGame(o), 2);
    EXPECT_FALSE(fs::exists(dir / "data" / "data.dat")) << "nothing ran";
}

TEST_F(HeadlessGameTest, ASavedCarThatIsNoneOfTheCarsStillGivesACarToPlay) {
    // One index above the range of cars and one below it. The second round writes over the first
    // one's save.
    for (const char* stored : {"car=30", "car=-1"}) {
        StoreSave({"--int", "currentlevel=0", "--int", stored});
        auto trace = Run(260, "150 key D down\n200 key D up\n");
        EXPECT_EQ(States(trace), (std::vector<std::string>{"MainMenu", "ReadyToPlay", "Playing"})) << stored;
        EXPECT_EQ(End(trace)["state"], "Playing") << stored;
        // substr(4) drops "car=", leaving "30" or "-1". The game plays with a substitute but must
        // not write that choice to the save.
        EXPECT_EQ(Dump()["car"], std::string(stored).substr(4)) << "kept until the player picks a car";
    }
}

// The stored car index counts from 0 while the files count from 1, so car=3 is Car04.json.
// Breaking that file alone must still give a playable run.
TEST_F(HeadlessGameTest, ABrokenCarFallsBackToTheFirstAndWithoutTheFirstTheRunFails) {
    const fs::path content = CopyContent();
    std::ofstream(content / "templates" / "cars" / "Car04.json") << "{ not a template";
    StoreSave({"--int", "currentlevel=0", "--int", "car=3"});
    auto trace = Run(260, "150 key D down\n200 key D up\n");
    EXPECT_EQ(States(trace), (std::vector<std::string>{"MainMenu", "ReadyToPlay", "Playing"}));
    EXPECT_EQ(Dump()["car"], "3");

    // Car04.json is still broken and still the stored choice, so now both the chosen car and its
    // substitute fail, and exit code 1 is expected.
    std::ofstream(content / "templates" / "cars" / "Car01.json") << "{ not a template";
    trace = Run(260, "150 key D down\n200 key D up\n", 1);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(End(trace)["reason"], "failed");
    const std::vector<std::string> errors = Errors(trace);
    bool named = false;
    // Both phrases must stand in the same message; a file name in some other error would not
    // count.
    for (const std::string& e : errors)
        if (e.find("cannot start") != std::string::npos && e.find("cars/Car01.json") != std::string::npos) named = true;
    EXPECT_TRUE(named) << "the error names the broken file";
}

// A level that cannot be built used to leave the game waiting on an empty world.
TEST_F(HeadlessGameTest, ABrokenLevelGivesWayToTheFirstAndWithoutTheFirstTheRunFails) {
    const fs::path content = CopyContent();
    // True when a single line contains all the words. Words spread over several lines do not
    // match, so the cause and the file have to be reported together.
    auto mentions = [](const std::vector<std::string>& lines, std::initializer_list<const char*> words) {
        for (const std::string& l : lines) {
            bool all = true;
            for (const char* w : words) all = all && l.find(w) != std::string::npos;
            if (all) return true;
        }
        return false;
    };
    // Stored levels count from 0, so currentlevel=2 is the level that messages call Level 3 and
    // that is kept in LevelCity_003.json.
    std::ofstream(content / "templates" / "LevelCity_003.json") << "{ not a template";
    StoreSave({"--int", "currentlevel=2"});
    auto trace = Run(260, "150 key D down\n200 key D up\n");
    EXPECT_EQ(States(trace), (std::vector<std::string>{"MainMenu", "ReadyToPlay", "Playing"}));
    EXPECT_EQ(End(trace)["level"], 2) << "the player's progress stays where it was";
    EXPECT_GT(End(trace)["currentStageCoinTarget"].get<int>(), 0);
    EXPECT_TRUE(mentions(Errors(trace), {"Level 3 could not be loaded", "LevelCity_003.json", "Level 1 is played in its place"}));

    // A first run whose tutorial cannot be built starts on the first level.
    fs::remove_all(dir / "data");  // the save and its backup
    fs::create_directories(dir / "data");
    // Valid JSON this time, but an array where the other templates are objects, so the failure is
    // not one of parsing.
    std::ofstream(content / "templates" / "LevelTutorial.json") << "[]";
    // There is no input here. The tutorial would have gone on into play by itself, while the first
    // level waits in the menu, so ending in MainMenu shows which of the two was set up.
    trace = Run(120);
    EXPECT_EQ(End(trace)["level"], 0);
    EXPECT_EQ(End(trace)["state"], "MainMenu");
    EXPECT_TRUE(mentions(Errors(trace), {"The tutorial could not be loaded", "LevelTutorial.json"}));

    // The third level is still broken, so its substitute now fails as well. The message must name
    // both files, the one asked for and the one tried instead.
    std::ofstream(content / "templates" / "LevelCity_001.json") << "{ not a template";
    StoreSave({"--int", "currentlevel=2"});
    trace = Run(260, "150 key D down\n200 key D up\n", 1);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(End(trace)["reason"], "failed");
    EXPECT_TRUE(mentions(Errors(trace), {"cannot go on", "LevelCity_003.json", "LevelCity_001.json"}));
}

// A scene that cannot be built used to give a black window forever and exit 0.
TEST_F(HeadlessGameTest, ASceneThatCannotBeBuiltEndsTheRunNamingItsFile) {
    const fs::path content = CopyContent();
    for (const char* scene : {"LoadingScene", "GameScene"}) {
        SCOPED_TRACE(scene);
        const fs::path file = content / "templates" / "scenes" / (std::string(scene) + ".json");
        // The good file is set aside next to the broken one and put back at the end of the round,
        // so that the second round has only GameScene broken.
        const fs::path kept = file.string() + ".good";
        fs::rename(file, kept);
        // This parses as JSON, but the name is a number and not a string, so the error has to come
        // from building the scene.
        std::ofstream(file) << "{\"name\": 7}";
        auto trace = Run(600, {}, 1);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(End(trace)["reason"], "failed");
        bool named = false;
        for (const std::string& e : Errors(trace))
            named = named || (e.find("cannot go on") != std::string::npos && e.find(file.string()) != std::string::npos);
        EXPECT_TRUE(named) << "the error names the broken file";
        // Renaming onto an existing file replaces it, so the broken version needs no removal
        // first.
        fs::rename(kept, file);
    }
}

// The autopilot used to wait in ReadyToPlay on the tutorial of a new player for ever.
TEST_F(HeadlessGameTest, TheAutopilotPlaysFromANewPlayersFirstRun) {
    // No script and no save: the autopilot has to get through the tutorial by itself. The tutorial
    // does not use up the limit of one level, since the run ends in Success on level 0 with level
    // 1 stored as next.
    Options o;
    o.headless = true;
    o.autopilot = true;
    o.autopilotLevels = 1;
    o.frames = 6000;  // a guard: the run is to end by itself long before
    o.dataDir = (dir / "data").string();
    o.contentDir = dltest::ContentDir();
    o.traceFile = (dir / "trace.jsonl").string();
    o.seed = 7;
    EXPECT_EQ(RunGame(o), 0);
    const auto trace = dltest::ReadTraceLines(o.traceFile);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(End(trace)["reason"], "autopilot");
    EXPECT_EQ(End(trace)["level"], 0);
    EXPECT_EQ(End(trace)["state"], "Success");
    EXPECT_EQ(Dump()["currentlevel"], "1") << "through the tutorial and the first level, which stores the next";
}

// An unattended run whose game stops moving on ends with the reason, not spins.
TEST_F(HeadlessGameTest, AnAutopilotRunThatStopsMovingOnEndsWithTheReason) {
    const fs::path content = CopyContent();
    // A loading scene without its loading screen never loads the game.
    const fs::path scene = content / "templates" / "scenes" / "LoadingScene.json";
    // The file is read completely into j here, so writing to the same path further down is fine.
    json j = json::parse(std::ifstream(scene));
    // A std::function, because the lambda calls itself for the children and needs a name to do so.
    // It changes the nodes in place, through references into j.
    std::function<void(json&)> strip = [&](json& node) {
        if (node.contains("components")) {
            json& list = node["components"];
            // Goes backwards because erase moves later elements down. With three components it
            // visits 2, 1, 0; erasing 1 shifts only the former 2, which was already looked at. The
            // test comes before the decrement, so the unsigned index is never used after wrapping
            // and an empty list is skipped.
            for (size_t i = list.size(); i-- > 0;)
                if (list[i]["type"] == "LoadingScreen") list.erase(i);
        }
        if (node.contains("children"))
            for (json& child : node["children"]) strip(child);
    };
    strip(j);
    std::ofstream(scene) << j.dump();
    Options o;
    o.headless = true;
    o.autopilot = true;
    o.autopilotLevels = 1;
    o.dt = 1;  // game time runs fast: the watch counts game time
    o.dtGiven = true;
    o.dataDir = (dir / "data").string();
    o.contentDir = content.string();
    o.traceFile = (dir / "trace.jsonl").string();
    EXPECT_EQ(RunGame(o), 1);
    const auto trace = dltest::ReadTraceLines(o.traceFile);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(End(trace)["reason"], "failed");
    // One frame is one second of game time here, so the watch must act within 400 game seconds.
    // The reason "failed" tells this end apart from a run that merely used up its frames.
    EXPECT_LT(End(trace)["frame"].get<int>(), 400);
    bool said = false;
    for (const std::string& e : Errors(trace))
        said = said || (e.find("has not moved on") != std::string::npos && e.find("never finished starting") != std::string::npos);
    EXPECT_TRUE(said);
}

TEST_F(HeadlessGameTest, WithoutItsContentTheGameNamesTheFolderAndExitsNonZero) {
    fs::create_directories(dir / "empty");
    // A folder that does not exist and one that exists but holds nothing must be reported alike,
    // with a window or without.
    struct Case {
        fs::path content;
        bool headless;
    } cases[] = {{dir / "missing", true}, {dir / "missing", false}, {dir / "empty", true}, {dir / "empty", false}};
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // The text arrives as a view, so it is copied into a string that stays valid after the
        // callback returns.
        const int token = dl::Log::AddListener([&](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
        Options o;
        o.headless = c.headless;
        o.frames = 10;  // a window, were one opened, closes by itself
        o.dataDir = (dir / "data").string();
        o.contentDir = c.content.string();
        EXPECT_EQ(RunGame(o), 1) << c.content << (c.headless ? " headless" : " windowed");
        // The listener holds a reference to errors, which dies at the end of this round, and the
        // ASSERT below can leave the test early. It is therefore removed before any result is
        // checked.
        dl::Log::RemoveListener(token);
        ASSERT_EQ(errors.size(), 1u) << c.content;
        EXPECT_NE(errors[0].find(c.content.string()), std::string::npos) << errors[0];
    }
}

// A second copy on a folder a running game holds says so and ends (exit 1)
// before it touches anything there: the first copy's save and log stay as they were.
TEST_F(HeadlessGameTest, ASecondCopyOnTheSameDataFolderSaysSoAndLeavesItAlone) {
    StoreSave({"--int", "coins=40"});
    const fs::path data = dir / "data";
    std::ofstream(data / "driftline.log") << "the running copy's log\n";
    // Reads the raw bytes, so that the comparison notices any change to the contents. A file that
    // has gone reads as an empty string and would not match either.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string save = bytes(data / "data.dat");
    {
        // Stands in for the first copy. It is held by this same process, so the lock has to shut
        // out a second holder within one process too. The inner block ends its life before the
        // last run, which needs the folder free.
        DataFolderLock running;
        std::string detail;
        ASSERT_EQ(running.Lock(data.string(), std::chrono::milliseconds(0), detail), DataFolderLock::Outcome::Locked);
        std::vector<std::string> errors;
        const int token = dl::Log::AddListener([&](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
        Options o;
        o.headless = true;
        o.frames = 30;
        o.dataDir = data.string();
        o.contentDir = dltest::ContentDir();
        o.startLevel = 5;  // would store a level at once
        EXPECT_EQ(RunGame(o), 1);
        dl::Log::RemoveListener(token);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Driftline is already running with the data folder " + data.string() +
                                 "; close that copy first, or give this one another folder with --data-dir");
        // Startlevel 5 would have changed the save, so equal bytes show that the refusal came
        // before the option was applied.
        EXPECT_EQ(bytes(data / "data.dat"), save);
        EXPECT_EQ(bytes(data / "driftline.log"), "the running copy's log\n");
        EXPECT_FALSE(fs::exists(data / "driftline.log.1")) << "the running copy's log is not rotated away";
    }
    Run(30);  // once the first copy is gone, the next one plays
    EXPECT_EQ(Dump()["coins"], "40");
}

// Only the press at frame 150 may have an effect. Had the one from 5 to 30 been remembered, extra
// states or a second start would appear in the trace.
TEST_F(HeadlessGameTest, SteeringDuringLoadingChangesNothingAndTheFirstStartIsCounted) {
    StoreSave({"--int", "currentlevel=0"});
    // Loading takes about a second; the key is down and up again before the menu.
    auto trace = Run(300, "5 key D down\n30 key D up\n150 key D down\n200 key D up\n");
    EXPECT_EQ(States(trace), (std::vector<std::string>{"MainMenu", "ReadyToPlay", "Playing"}));
    int started = 0;
    for (const json& l : trace)
        if (l["event"] == "analytics" && l["name"] == "Level_started") {
            ++started;
            // Analytics counts levels from 1, so stored level 0 is reported as level_1.
            EXPECT_EQ(l["value"], "level_1");
        }
    EXPECT_EQ(started, 1);
}

TEST_F(HeadlessGameTest, TheEndLineSaysWhatEndedTheRun) {
    struct Case {
        long long frames;  // -1: not given
        const char* script;
        const char* reason;
        long long lastFrame;
    } cases[] = {
        {50, "", "frames", 50},
        {50, "20 quit\n", "quit", 20},
        {-1, "", "frames", 600},              // the headless limit
        {-1, "700 quit\n", "quit", 700},     // a quit in the script lifts the limit
        {800, "900 quit\n", "frames", 800},  // --frames comes first
    };
    // The save is carried over from case to case, which does no harm as only the end line is
    // compared.
    for (const Case& c : cases) {
        auto trace = Run(c.frames, c.script);
        ASSERT_FALSE(trace.empty());
        const json& end = End(trace);
        EXPECT_EQ(end["event"], "end");
        EXPECT_EQ(end["reason"], c.reason) << c.frames << " " << c.script;
        // The end line gives the limit itself and not the index of the last frame: a run of 50
        // frames reports 50.
        EXPECT_EQ(end["frame"], c.lastFrame) << c.frames << " " << c.script;
    }
}

TEST_F(HeadlessGameTest, AScreenshotWithoutADisplayFailsWithTheReason) {
    // No display of any kind for this process: the window cannot open.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    Options o;
    o.dataDir = (dir / "data").string();
    o.contentDir = dltest::ContentDir();
    o.screenshot = (dir / "shot.png").string();
    o.frames = 5;
    std::vector<std::string> errors;
    const int token = dl::Log::AddListener([&](std::string_view text, bool isError) {
        if (isError) errors.emplace_back(text);
    });
    // The code is kept in a variable so that the listener is gone before the checks, one of which
    // can return early.
    const int code = RunGame(o);
    dl::Log::RemoveListener(token);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(fs::exists(o.screenshot));
    EXPECT_FALSE(fs::exists(dir / "data" / "data.dat")) << "no world was made, so no save was touched";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("--screenshot needs a display"), std::string::npos) << errors[0];
}

// A start refused for what its command line names leaves the earlier runs' logs
// as they were: nothing rotated, no empty log.
TEST_F(HeadlessGameTest, ARefusedStartRotatesNoLogs) {
    const fs::path log = dir / "data" / "driftline.log";
    // An ordinary run first, to leave a log that the refused starts could damage.
    Run(5);
    ASSERT_TRUE(fs::exists(log));
    const auto before = fs::last_write_time(log);
    std::ofstream(dir / "bad.txt") << "1 jump\n";
    // An empty string leaves that option unset, so each case has exactly one reason to be refused.
    struct Case {
        const char* name;
        std::string input, trace;
    } cases[] = {
        {"a bad input script", (dir / "bad.txt").string(), ""},
        {"a trace that cannot be made", "", (dir / "no" / "such" / "folder" / "trace.jsonl").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.headless = true;
        o.frames = 5;
        o.dataDir = (dir / "data").string();
        o.contentDir = dltest::ContentDir();
        o.inputScript = c.input;
        o.traceFile = c.trace;
        EXPECT_EQ(RunGame(o), 2);
        // An unchanged write time shows that the log was not written to, and the check after it
        // that it was not moved aside.
        EXPECT_EQ(fs::last_write_time(log), before);
        EXPECT_FALSE(fs::exists(dir / "data" / "driftline.log.1")) << "nothing rotated";
    }
}

// A trace that stops taking lines (a full disk) is a failed run, not a quiet one.
TEST_F(HeadlessGameTest, ATraceThatCannotBeWrittenFailsTheRun) {
    // Linux's /dev/full can be opened, but writes to it fail as on a full disk. The run therefore
    // gets past its start, where a trace that cannot be opened gives 2, and must end with 1.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::vector<std::string> errors;
    const int token = dl::Log::AddListener([&](std::string_view text, bool isError) {
        if (isError) errors.emplace_back(text);
    });
    Options o;
    o.headless = true;
    o.frames = 60;
    o.dataDir = (dir / "data").string();
    o.contentDir = dltest::ContentDir();
    o.traceFile = "/dev/full";
    const int code = RunGame(o);
    dl::Log::RemoveListener(token);
    EXPECT_EQ(code, 1);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("cannot write the trace file /dev/full"), std::string::npos) << errors[0];
    // The reason must reach the log file too, as its last line. The loop leaves that line in last,
    // or an empty string if there is no log.
    std::ifstream in(dir / "data" / "driftline.log");
    std::string last, line;
    while (std::getline(in, line)) last = line;
    EXPECT_NE(last.find("run ended: failed (cannot write the trace file /dev/full"), std::string::npos) << last;
}
