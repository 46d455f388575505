// The window a run opens and what it keeps: the kept settings unless the command
// line says otherwise for this run, and the window as the player left it, except
// what the command line set.
#include <gtest/gtest.h>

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
    } cases[] = {
        {"nothing given", {}, 1000, 700, false, false, 1100, 750, false},
        {"a size given", {"--width", "640", "--height", "480"}, 640, 480, false, false, 1000, 700, false},
        {"full screen given", {"--fullscreen"}, 1000, 700, true, false, 1100, 750, false},
        {"vsync given", {"--vsync", "on"}, 1000, 700, false, true, 1100, 750, false},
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
        EXPECT_EQ(after.windowX, 120);
        EXPECT_EQ(after.vsync, false) << "vsync is kept as it was";
    }
    // Left in full screen (F11): that is kept, the windowed size and place are not touched.
    ParseResult none = ParseCommandLine({});
    const dl::PlayerSettings after = SettingsAfterRun(*none.options, kept, {0, 0, 1920, 1080, true});
    EXPECT_TRUE(after.fullscreen);
    EXPECT_EQ(after.windowWidth, 1000);
    EXPECT_EQ(after.windowX, 50);
}
