// The player's kept settings: a round trip through the file, broken files (one
// clear line per problem, the defaults where it was wrong, the file kept aside),
// and a write that fails without losing the values in use.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/PlayerSettings.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {
// Runs the settings store against a real file in a test folder, with the log's error lines
// gathered in `errors` in the order they came. Store and log are reached through static calls, so
// their state outlives a test: SetUp and TearDown both reset the store. A test writes or sets
// something, opens the store on a path, then checks the values in use, the error lines and what
// lies on disk.
class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dl::PlayerSettingsStore::Reset();
        dl::Log::SetEchoToStderr(false);
        // The listener holds `this`, so it must be gone before the fixture is; `token` is what
        // TearDown removes it by. Lines that are not errors are dropped, so the tests can count on
        // `errors` holding problems alone.
        token = dl::Log::AddListener([this](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        dl::Log::RemoveListener(token);
        dl::Log::SetEchoToStderr(true);
        dl::PlayerSettingsStore::Reset();
    }
    // A file that cannot be opened reads as an empty string, so a comparison with the expected
    // text fails for a missing file too.
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // `rfind(prefix, 0) == 0` matches at the start of the name only. The folder has to exist, as
    // the iterator throws otherwise, and the result is sorted because a directory is listed in no
    // set order.
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    dltest::TestFolder folder{"dl_settings"};
    // Built from `folder`, so it must stay declared after it. The `driftline` level is not made
    // here: a test either creates it or leaves that to the store's write.
    std::string path = (folder / "driftline" / "settings.json").string();
    std::vector<std::string> errors;
    int token = -1;
};
}  // namespace

TEST_F(PlayerSettingsTest, WhatIsSetIsWhatTheNextRunReads) {
    dl::PlayerSettingsStore::Open(path);  // no file yet: the defaults, quietly
    EXPECT_EQ(dl::PlayerSettingsStore::Get(), dl::PlayerSettings{});
    EXPECT_TRUE(errors.empty());

    dl::PlayerSettings s;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.windowX = -1200;  // a screen left of the main one
    s.windowY = 40;
    s.fullscreen = true;
    s.vsync = false;
    s.masterVolume = 0.5f;
    s.musicVolume = 0.25f;
    s.effectsVolume = 0;
    s.uiScale = 125;
    ASSERT_TRUE(s.controls.Rebind(dl::Action::Pause, dl::Key::GamepadStart));
    ASSERT_TRUE(s.controls.Rebind(dl::Action::DriftRight, dl::Key::L));
    s.language = "pt_BR";
    int heard = 0;
    // Adds one only when the values handed over equal `s`, so a call with stale values does not
    // count.
    dl::PlayerSettingsStore::AddListener([&](const dl::PlayerSettings& now) { heard += now == s; });
    ASSERT_TRUE(dl::PlayerSettingsStore::Set(s));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // Stands for a new run: with the store reset, the values have to come from the file and not
    // from memory.
    dl::PlayerSettingsStore::Reset();
    dl::PlayerSettingsStore::Open(path);
    EXPECT_EQ(dl::PlayerSettingsStore::Get(), s);
    // Master times music: 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(dl::PlayerSettingsStore::Get().MusicGain(), 0.125f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PlayerSettingsTest, ABrokenFileIsReportedKeptAsideAndItsBadPartsDefaulted) {
    // A row's good parts must survive its bad one: width 5 falls back to 1280 while the volume 0.5
    // beside it is kept. The two UI scale rows split two rules: 110 is in range but off the steps
    // 75, 100, 125, 150, while 200 is on a step but out of range. The 70000 spaces before `{}` are
    // valid JSON, so only the size can refuse them.
    struct Case {
        const char* name;
        std::string text;
        const char* problem;  // in the first error line
        int width;            // what the run uses
        float music;
    } cases[] = {
        {"not JSON", "{ windowWidth: 800", "not a JSON object of settings", 1280, 1},
        {"not an object", "[1, 2]", "not a JSON object of settings", 1280, 1},
        {"a width out of range", R"({"windowWidth": 5, "musicVolume": 0.5})", "\"windowWidth\" must be a whole number from 160 to 16384", 1280, 0.5f},
        {"a volume that is no number", R"({"windowWidth": 800, "musicVolume": "loud"})", "\"musicVolume\" must be a number from 0 to 1", 800, 1},
        {"too large", std::string(70000, ' ') + "{}", "larger than", 1280, 1},
        {"a UI scale off its steps", R"({"uiScale": 110, "musicVolume": 0.5})", "\"uiScale\" must be a step of 25 from 75", 1280, 0.5f},
        {"a UI scale out of range", R"({"uiScale": 200})", "\"uiScale\" must be a whole number from 75 to 150", 1280, 1},
        {"a bad key among the controls", R"({"windowWidth": 900, "controls": {"back": {"keys": ["Nope"]}}})", "\"controls\".back.keys", 900, 1},
        {"a language that is no code", R"({"windowWidth": 800, "language": "../de"})", "\"language\" must be a language code", 800, 1},
    };
    // Every broken file is kept, each under its own name with the time in it.
    std::vector<std::string> keptBefore;
    // The store is not reset between rows, so Open itself must start from the defaults: the row
    // after a width of 800 expects 1280 again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << c.text;
        dl::PlayerSettingsStore::Open(path);
        // Stops here if lines are lacking, since the first line (the problem) and the last (where
        // the file went) are both read below.
        ASSERT_GE(errors.size(), 2u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        const std::vector<std::string> kept = KeptAside();
        ASSERT_EQ(kept.size(), keptBefore.size() + 1) << "an earlier broken file is never written over";
        std::string added;
        // Finds the new file as the one name not seen before, which needs no guess about how the
        // names sort.
        for (const std::string& name : kept)
            if (std::find(keptBefore.begin(), keptBefore.end(), name) == keptBefore.end()) added = name;
        keptBefore = kept;
        // Rows can run within the same second and so share a time; the optional number at the end
        // keeps their names apart.
        EXPECT_TRUE(std::regex_match(fs::path(added).filename().string(),
                                     std::regex(R"(settings\.json\.bad-\d{8}-\d{6}(-\d+)?)")))
            << added;
        EXPECT_NE(errors.back().find("kept as " + added), std::string::npos) << errors.back();
        EXPECT_EQ(Read(added), c.text) << "the broken file is kept as it was";
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(dl::PlayerSettingsStore::Get().windowWidth, c.width);
        EXPECT_FLOAT_EQ(dl::PlayerSettingsStore::Get().musicVolume, c.music);
    }
}

TEST_F(PlayerSettingsTest, AWriteThatFailsKeepsTheValuesInUse) {
    // A regular file stands where a folder is needed, so the write fails even for root, whom
    // permissions would not stop.
    std::ofstream(folder / "not-a-folder") << "x";
    dl::PlayerSettingsStore::Open((folder / "not-a-folder" / "settings.json").string());
    dl::PlayerSettings s;
    s.masterVolume = 0.3f;
    EXPECT_FALSE(dl::PlayerSettingsStore::Set(s));
    EXPECT_EQ(dl::PlayerSettingsStore::Get(), s);
    // Exactly one line, so Open stayed quiet about the path and only the failed write was
    // reported.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot write"), std::string::npos) << errors[0];
}

// A file the system will not let us read says nothing wrong about itself: it is
// left where it is, unchanged, and not written over for the rest of the run.
// Root reads everything, so the check runs in a child that drops to "nobody".
TEST_F(PlayerSettingsTest, AFileThatCannotBeReadIsLeftAloneAndNotWrittenOver) {
    const std::string settings = R"({"windowWidth": 1600})";
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << settings;
    fs::permissions(path, fs::perms::none);
    // Both folders are opened to everyone so that the child can reach the file and could replace
    // or rename it; if it stays, that is the store's doing and not the folder's.
    fs::permissions(fs::path(path).parent_path(), fs::perms::all);
    fs::permissions(folder.Path(), fs::perms::all);
    // The child works on its own copy of the store and of `errors`, so its findings can reach the
    // parent only through the exit status. It leaves by `_exit`, which skips the destructors and
    // test reporting that belong to the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it. A
        // run that is not root needs no drop: the file's mode already shuts it out.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        dl::PlayerSettingsStore::Open(path);
        // One bit for each check, so a single status names them all: 5 means checks 1 and 4
        // failed.
        int failed = 0;
        if (errors.size() != 1 || errors[0].find("cannot be read (Permission denied)") == std::string::npos ||
            errors[0].find("left as it is") == std::string::npos)
            failed |= 1;
        if (dl::PlayerSettingsStore::Get().windowWidth != dl::PlayerSettings{}.windowWidth) failed |= 2;
        dl::PlayerSettings changed;
        changed.masterVolume = 0.5f;
        if (dl::PlayerSettingsStore::Set(changed)) failed |= 4;
        if (dl::PlayerSettingsStore::Get().masterVolume != 0.5f) failed |= 8;  // the run still uses it
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not logged as left alone, 2: values not defaulted, 4: written over, "
                                         "8: the new values not used (10: could not drop to nobody)";
    // Gives the owner its rights back, without which a parent that is not root could not read the
    // file to compare it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(path), settings) << "the file stays as it was";
    EXPECT_TRUE(KeptAside().empty()) << "nothing renamed aside";
}
