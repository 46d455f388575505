// The window a run opens and what it keeps: the kept settings unless the command
// line says otherwise for this run, and the window as the player left it, except
// what the command line set.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/WindowSettings.h"

TEST(WindowSettings, TheCommandLineWinsForOneRunAndIsNotKept) {
    dl::PlayerSettings kept;
    kept.windowWidth = 1000;
    kept.windowHeight = 700;
    kept.windowX = 50;
    kept.windowY = 60;
    kept.vsync = false;
    const dl::Window::Placement leftAt{120, 80, 1100, 750, false};

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int openWidth, openHeight;
        bool openFullscreen, openVsync;
        int keptWidth, keptHeight;
        bool keptFullscreen;
        int keptX;
    } cases[] = {
        {"nothing given", {}, 1000, 700, false, false, 1100, 750, false, 120},
        // Neither the size nor the place of a window sized for one run is the player's.
        {"a size given", {"--width", "640", "--height", "480"}, 640, 480, false, false, 1000, 700, false, 50},
        {"a width given", {"--width", "640"}, 640, 700, false, false, 1000, 700, false, 50},
        {"full screen given", {"--fullscreen"}, 1000, 700, true, false, 1100, 750, false, 120},
        {"vsync given", {"--vsync", "on"}, 1000, 700, false, true, 1100, 750, false, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseResult r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.options) << r.message;
        const dl::WindowOptions wo = WindowOptionsFor(*r.options, kept);
        EXPECT_EQ(wo.width, c.openWidth);
        EXPECT_EQ(wo.height, c.openHeight);
        EXPECT_EQ(wo.fullscreen, c.openFullscreen);
        EXPECT_EQ(wo.vsync, c.openVsync);
        EXPECT_EQ(wo.x, 50);
        EXPECT_EQ(wo.y, 60);
        const dl::PlayerSettings after = SettingsAfterRun(*r.options, kept, leftAt);
        EXPECT_EQ(after.windowWidth, c.keptWidth);
        EXPECT_EQ(after.windowHeight, c.keptHeight);
        EXPECT_EQ(after.fullscreen, c.keptFullscreen);
        EXPECT_EQ(after.windowX, c.keptX);
        EXPECT_EQ(after.vsync, false) << "vsync is kept as it was";
    }
    // Left in full screen (F11): that is kept, the windowed size and place are not touched.
    ParseResult none = ParseCommandLine({});
    const dl::PlayerSettings after = SettingsAfterRun(*none.options, kept, {0, 0, 1920, 1080, true});
    EXPECT_TRUE(after.fullscreen);
    EXPECT_EQ(after.windowWidth, 1000);
    EXPECT_EQ(after.windowX, 50);
}

// Wherever a window opens, its title bar is on a screen to grab it by.
TEST(WindowSettings, AWindowNeverOpensWithItsTitleBarOffTheScreen) {
    const std::vector<ScreenArea> one{{0, 0, 1920, 1080}};
    const std::vector<ScreenArea> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        std::vector<ScreenArea> areas;
        int width, height;
        std::optional<int> x, y;
        bool sizeFromCommandLine;
        int wantWidth, wantHeight;
        std::optional<int> wantX, wantY;  // nullopt: centred
    } cases[] = {
        {"a kept place on the screen stays", one, 1280, 720, 100, 200, false, 1280, 720, 100, 200},
        {"on the second screen it stays", two, 1000, 700, 2000, 100, false, 1000, 700, 2000, 100},
        {"a screen that is gone: centred", one, 1280, 720, 2500, 100, false, 1280, 720, std::nullopt, std::nullopt},
        {"the title bar above the top: centred", one, 1280, 720, 100, 10, false, 1280, 720, std::nullopt, std::nullopt},
        {"far left, the bar off: centred", one, 1280, 720, -1250, 200, false, 1280, 720, std::nullopt, std::nullopt},
        {"over the right edge: pulled in", one, 1280, 720, 1500, 200, false, 1280, 720, 640, 200},
        {"over the bottom: pulled up", one, 1280, 720, 100, 900, false, 1280, 720, 100, 360},
        {"a kept size larger than the screen shrinks", one, 2560, 1440, std::nullopt, std::nullopt, false, 1920,
         1040, std::nullopt, std::nullopt},
        {"an asked size taller than the screen opens at the top", one, 1280, 1400, std::nullopt, std::nullopt, true,
         1280, 1400, 320, kTitleBarAllowance},
        {"no screens known: as it was", {}, 1280, 720, 5000, 5000, false, 1280, 720, 5000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dl::WindowOptions wo;
        wo.width = c.width;
        wo.height = c.height;
        wo.x = c.x;
        wo.y = c.y;
        PlaceOnScreen(wo, c.sizeFromCommandLine, c.areas);
        EXPECT_EQ(wo.width, c.wantWidth);
        EXPECT_EQ(wo.height, c.wantHeight);
        EXPECT_EQ(wo.x, c.wantX);
        EXPECT_EQ(wo.y, c.wantY);
    }
}
