// The program where its window cannot be had: no display, a GL below 3.3, a GL
// driver that is missing or ends in an X protocol error. Each run the player
// meant to see exits 1 with a reason that says what to do, in the log too, and
// leaves no save behind; a headless run is had only when asked for. Runs the real
// program in the environment of each case; the GL cases need an X display (Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int exitCode = -1;
    std::string err;
    std::string log;
};

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `env` is an `env` argument list ("-u DISPLAY", "MESA_GL_VERSION_OVERRIDE=2.1").
Outcome Start(const fs::path& dir, const std::string& env, const std::string& args) {
    fs::remove_all(dir / "data");
    const std::string command = "env " + env + " XDG_CONFIG_HOME='" + (dir / "config").string() + "' timeout 60 '" +
                                DRIFTLINE_BINARY + "' --data-dir '" + (dir / "data").string() + "' --content '" +
                                DRIFTLINE_TEST_CONTENT_DIR + "' " + args + " > /dev/null 2> '" +
                                (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    Outcome run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = Slurp(dir / "err.txt");
    run.log = Slurp(dir / "data" / "driftline.log");
    return run;
}
}  // namespace

TEST(NoWindow, ARunMeantForAWindowThatCannotHaveOneSaysWhyExitsOneAndTouchesNoSave) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    dltest::TestFolder folder("dl_nowindow");
    struct Case {
        const char* name;
        std::string env, args;
        bool needsDisplay;
        const char* says;    // on stderr and in the log
        const char* remedy;  // what to do, on stderr
    } cases[] = {
        // A player's start from a menu: no --frames, so a message box is tried as well.
        {"no display", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "", false, "cannot open its window",
         "--headless"},
        {"OpenGL 2.1", "MESA_GL_VERSION_OVERRIDE=2.1", "--frames 30", true, "OpenGL 3.3", "libgl1-mesa-dri"},
        {"no GL driver", "LIBGL_DRIVERS_PATH=/nonexistent", "--frames 30", true, "OpenGL 3.3",
         "LIBGL_DRIVERS_PATH is set"},
        {"an X error from the driver", "LIBGL_ALWAYS_INDIRECT=1", "--frames 30", true, "X request",
         "libgl1-mesa-dri"},
        {"a screenshot without a display", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "--screenshot '" + (folder.Path() / "shot.png").string() + "'", false, "--screenshot needs a display",
         "--headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDisplay && !display) continue;
        const Outcome run = Start(folder.Path(), c.env, c.args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.remedy), std::string::npos) << run.err;
        EXPECT_NE(run.log.find(c.says), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("run ended: failed"), std::string::npos) << "the log's last line says why: " << run.log;
        EXPECT_FALSE(fs::exists(folder.Path() / "data" / "data.dat")) << "the save was touched";
        EXPECT_FALSE(fs::exists(folder.Path() / "shot.png"));
    }
    // Asked for, a run without a display plays headless and keeps its save.
    const Outcome headless = Start(folder.Path(), "-u DISPLAY -u WAYLAND_DISPLAY", "--headless --frames 120");
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_TRUE(fs::exists(folder.Path() / "data" / "data.dat"));
    EXPECT_NE(headless.log.find("run ended: frames, exit 0"), std::string::npos) << headless.log;
}
