// The same run's window screenshot, taken twice, is the same picture pixel for
// pixel: a level with coins (spinning, in the light and in shadow), the same save
// and script. The first run names its frame time and seed; the second leaves them
// to a screenshot's defaults (1/60 s, seed 0), which must not follow the clock. The
// second also starts on a heap left scattered on purpose, so that what the picture
// must not hang on (where objects happen to lie in memory, and so their addresses'
// order) comes out another way than in the first. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "game/save/SaveCommand.h"

namespace fs = std::filesystem;

namespace {
// Blocks of many sizes, every other one given back: the allocator's free lists
// then hand out places in another order than a fresh heap's.
std::vector<std::unique_ptr<char[]>> ScatterHeap() {
    std::vector<std::unique_ptr<char[]>> kept;
    for (int i = 0; i < 6000; ++i) {
        kept.emplace_back(new char[16 + (i * 37) % 700]);
        if (i % 2) kept.back().reset();
    }
    return kept;
}

std::shared_ptr<dl::Texture> LevelShot(const fs::path& dir, const std::string& name, bool namesTimeAndSeed) {
    fs::remove_all(dir / name);
    fs::create_directories(dir / name);
    std::ostringstream out, err;
    if (RunSaveCommand({"save", "set", (dir / name / "data.dat").string(), "--int", "currentlevel=0", "--bool",
                        "gdpr_asked=true"},
                       out, err) != 0)
        return nullptr;
    Options o;
    o.dataDir = (dir / name).string();
    o.contentDir = DRIFTLINE_TEST_CONTENT_DIR;
    o.inputScript = (dir / "input.txt").string();
    o.screenshot = (dir / (name + ".png")).string();
    o.frames = 240;
    if (namesTimeAndSeed) {
        o.dt = 1.0f / 60.0f;
        o.dtGiven = true;
        o.seed = 0;
    }
    o.width = 1280;
    o.height = 720;
    dl::Log::SetEchoToStderr(false);
    const int code = RunGame(o);
    dl::Log::SetEchoToStderr(true);
    if (code != 0 || !fs::exists(o.screenshot)) return nullptr;
    return dl::Texture::Load(o.screenshot);
}
}  // namespace

TEST(RepeatScreenshot, SameRunSamePictureWhereverTheHeapPutsThings) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const fs::path dir = fs::temp_directory_path() / ("dl_repeat_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The level started from its menu; the picture a moment later, the coins turning.
    std::ofstream(dir / "input.txt") << "200 press UIHandler.DismissMainMenuAndLaunchReadyToStart\n";

    auto first = LevelShot(dir, "first", true);
    if (!first) GTEST_SKIP() << "no window could be opened here";
    std::shared_ptr<dl::Texture> second;
    {
        auto scattered = ScatterHeap();
        second = LevelShot(dir, "second", false);
    }
    ASSERT_TRUE(second);
    ASSERT_EQ(first->Width(), second->Width());
    ASSERT_EQ(first->Height(), second->Height());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < first->Height(); ++y)
        for (int x = 0; x < first->Width(); ++x) {
            const dl::Rgba32 a = first->GetPixel(x, y), b = second->GetPixel(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << "the first differing pixel at " << firstX << "," << firstY << " (row 0 at the bottom); "
                            << "the pictures: " << dir;
    if (differing == 0) fs::remove_all(dir);
}
