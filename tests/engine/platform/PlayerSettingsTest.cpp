// The player's kept settings: a round trip through the file, broken files (one
// clear line per problem, the defaults where it was wrong, the file kept aside),
// and a write that fails without losing the values in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/PlayerSettings.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {
// Drives the settings store through Open, Set and Get on a file in a temporary folder, and watches
// the error log alongside. The store is static and outlives a test, so it is reset before and
// after each one. A reset followed by Open on the same path plays the part of the next run. The
// errors vector shows both that problems are reported and that ordinary use stays quiet.
class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dl::PlayerSettingsStore::Reset();
        dl::Log::SetEchoToStderr(false);
        token = dl::Log::AddListener([this](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        // The listener captured this fixture, so it has to go before the fixture does.
        dl::Log::RemoveListener(token);
        dl::Log::SetEchoToStderr(true);
        dl::PlayerSettingsStore::Reset();
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    dltest::TestFolder folder{"dl_settings"};
    // Built from folder, which must therefore be declared above it. The first test does not create
    // the inner folder, so a successful Set there shows that the store makes it.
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
    // Zero is a valid volume and must come back as zero, not be taken for a missing value.
    s.effectsVolume = 0;
    int heard = 0;
    // Counts only calls that carry the new values, so heard is 1 if the listener ran once with
    // them.
    dl::PlayerSettingsStore::AddListener([&](const dl::PlayerSettings& now) { heard += now == s; });
    ASSERT_TRUE(dl::PlayerSettingsStore::Set(s));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    dl::PlayerSettingsStore::Reset();
    dl::PlayerSettingsStore::Open(path);
    EXPECT_EQ(dl::PlayerSettingsStore::Get(), s);
    // Music is scaled by the master volume: 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(dl::PlayerSettingsStore::Get().MusicGain(), 0.125f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The store is not reset between cases, so each Open must also replace what the last one left: the
// width of 800 from the fourth case has to be 1280 again in the fifth.
TEST_F(PlayerSettingsTest, ABrokenFileIsReportedKeptAsideAndItsBadPartsDefaulted) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // A copy kept from the previous case could otherwise be mistaken for this one's.
        fs::remove(path + ".bad");
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << c.text;
        dl::PlayerSettingsStore::Open(path);
        // At least two lines: the first names the file and the problem, the last says where the
        // file was kept.
        ASSERT_GE(errors.size(), 2u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        EXPECT_NE(errors.back().find("kept as " + path + ".bad"), std::string::npos) << errors.back();
        EXPECT_EQ(Read(path + ".bad"), c.text) << "the broken file is kept as it was";
        EXPECT_FALSE(fs::exists(path));
        // Only the bad part falls back. In the third case the width of 5 is refused and becomes
        // 1280, while the music volume of 0.5 from the same file is used.
        EXPECT_EQ(dl::PlayerSettingsStore::Get().windowWidth, c.width);
        EXPECT_FLOAT_EQ(dl::PlayerSettingsStore::Get().musicVolume, c.music);
    }
}

TEST_F(PlayerSettingsTest, AWriteThatFailsKeepsTheValuesInUse) {
    // An ordinary file where the path needs a folder, so the settings file cannot be created below
    // it.
    std::ofstream(folder / "not-a-folder") << "x";
    dl::PlayerSettingsStore::Open((folder / "not-a-folder" / "settings.json").string());
    dl::PlayerSettings s;
    s.masterVolume = 0.3f;
    EXPECT_FALSE(dl::PlayerSettingsStore::Set(s));
    EXPECT_EQ(dl::PlayerSettingsStore::Get(), s);
    // Exactly one line for Open and Set together: opening a path with no file is quiet, and the
    // failed write is reported once.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot write"), std::string::npos) << errors[0];
}
