// The tutorial, the fly-by and the celebration as a player sees them, rendered in a
// real window (Xvfb or SDL's offscreen driver): the left-drift hint lights the left
// half in landscape and portrait, a fly-by frame is full of streaks, and the tutorial
// ends on the rising stand. Skipped without a display. DRIFTLINE_SHOTS=DIR keeps
// the pictures there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/Window.h"
#include "engine/services/Services.h"
#include "game/car/FlyByEffect.h"
#include "game/save/SaveCommand.h"

namespace fs = std::filesystem;

namespace {
class ShowWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        dir = fs::temp_directory_path() / ("dl_show_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        dl::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        dl::Log::SetEchoToStderr(true);
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Keeps a picture where DRIFTLINE_SHOTS asks.
    static void Keep(const fs::path& shot, const std::string& name) {
        if (const char* keep = std::getenv("DRIFTLINE_SHOTS")) {
            fs::create_directories(keep);
            fs::copy_file(shot, fs::path(keep) / name, fs::copy_options::overwrite_existing);
        }
    }
    // A first run rendered for `frames` frames, holding left and then right.
    std::shared_ptr<dl::Texture> FirstRunShot(int width, int height, int frames, const std::string& name) {
        // Held by the keys (a real pointer on the display may move the window's
        // pointer), each hold far longer than the 2 s it needs and pressed again and
        // again, so a window of another test taking the focus (which lets go of every
        // key) only restarts the count.
        // The first run's data-consent notice comes up when loading has gone far enough,
        // which a busy machine may delay: it is answered once it shows, and the tutorial
        // waits for it. A focus lost to another test's window pauses the game, which the
        // script lifts again (resuming a game that is not paused does nothing).
        std::multimap<int, std::string> lines;  // a script lists its frames in order
        for (int f = 100; f <= 220; f += 40) lines.emplace(f, "press UIHandler.DismissGDPRView");
        for (int f = 230; f < 1100; f += 10) lines.emplace(f, "press UIHandler.ResumeGame");
        for (int f = 400; f < 630; f += 5) lines.emplace(f, "key A down");
        lines.emplace(630, "key A up");
        for (int f = 640; f < 910; f += 5) lines.emplace(f, "key D down");
        lines.emplace(910, "key D up");
        std::ofstream script(dir / "input.txt");
        for (const auto& [frame, line] : lines) script << frame << " " << line << "\n";
        script.close();
        Options o;
        o.dataDir = (dir / "data").string();
        o.contentDir = DRIFTLINE_TEST_CONTENT_DIR;
        o.inputScript = (dir / "input.txt").string();
        o.screenshot = (dir / name).string();
        o.frames = frames;
        o.dt = 1.0f / 60.0f;
        o.dtGiven = true;
        o.width = width;
        o.height = height;
        o.traceFile = (dir / "trace.jsonl").string();
        fs::remove_all(dir / "data");
        EXPECT_EQ(RunGame(o), 0);
        if (!fs::exists(o.screenshot)) return nullptr;
        Keep(o.screenshot, name);
        return dl::Texture::Load(o.screenshot);
    }
    // What the run's trace tells of the states, the tutorial and the focus, for a failure's message.
    std::string Story() const {
        std::ifstream in(dir / "trace.jsonl");
        std::string story;
        for (std::string line; std::getline(in, line);)
            if (line.find("\"state\"") != std::string::npos || line.find("Tutorial completed") != std::string::npos ||
                line.find("OnApplicationPause") != std::string::npos)
                story += line + "\n";
        return story;
    }
    fs::path dir;
};

bool Gold(dl::Rgba32 p) { return p.r > 200 && p.g > 150 && p.g < 225 && p.b < 90; }
bool NearWhite(dl::Rgba32 p) { return p.r > 215 && p.g > 215 && p.b > 215; }
// Brighter than the sky, the ground and the level's walls: a streak.
bool Streak(dl::Rgba32 p) { return p.r > 185 && p.g > 200 && p.b > 215; }

// Pixels matching `test` in the box [x0, x1) × [y0, y1) given in fractions of the
// picture, y from the bottom (rows are kept bottom-up).
template <class F>
int Count(const dl::Texture& t, float x0, float x1, float y0, float y1, F test) {
    int n = 0;
    for (int y = static_cast<int>(y0 * t.Height()); y < static_cast<int>(y1 * t.Height()); y += 2)
        for (int x = static_cast<int>(x0 * t.Width()); x < static_cast<int>(x1 * t.Width()); x += 2)
            n += test(t.GetPixel(x, y));
    return n;
}
}  // namespace

TEST_F(ShowWindowTest, TheLeftHintShowsItsPicturesOnTheLeftHalfInBothOrientations) {
    struct Case {
        int w, h;
        const char* name;
    } cases[] = {{1280, 720, "tutorial_left_1280x720.png"}, {405, 720, "tutorial_left_405x720.png"}};
    for (const Case& c : cases) {
        auto shot = FirstRunShot(c.w, c.h, 480, c.name);
        if (!shot) GTEST_SKIP() << "no window could be opened here";
        // Below the words at the top: the hand, the arrow, "HOLD LEFT" and the filling
        // bar are gold and white on the lit left half, and the right half has none.
        const int leftGold = Count(*shot, 0, 0.5f, 0.1f, 0.72f, Gold);
        const int rightGold = Count(*shot, 0.5f, 1, 0.1f, 0.72f, Gold);
        EXPECT_GT(leftGold, 40) << c.name;
        EXPECT_GT(leftGold, 4 * rightGold + 10) << c.name;
        EXPECT_GT(Count(*shot, 0, 0.5f, 0.1f, 0.72f, NearWhite), 40) << c.name << ": the hand";
    }
}

TEST_F(ShowWindowTest, TheTutorialEndsOnTheRisingStandWithItsWords) {
    auto shot = FirstRunShot(1280, 720, 1000, "tutorial_done_1280x720.png");
    if (!shot) GTEST_SKIP() << "no window could be opened here";
    // The stand's pale platform around the car in the middle, the words below it.
    EXPECT_GT(Count(*shot, 0.4f, 0.6f, 0.38f, 0.62f, NearWhite), 200) << "the platform";
    EXPECT_GT(Count(*shot, 0.3f, 0.7f, 0.2f, 0.36f, NearWhite), 100) << "Congratulations!\n" << Story();
    int green = Count(*shot, 0.3f, 0.7f, 0.03f, 0.2f, [](dl::Rgba32 p) { return p.g > 150 && p.r < 120 && p.b < 140; });
    EXPECT_GT(green, 100) << "the OK button";
}

TEST_F(ShowWindowTest, AFlyByFrameIsFullOfStreaksOverTheLevel) {
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data" / "data.dat").string(), "--int", "currentlevel=0",
                              "--bool", "gdpr_asked=true"},
                             out, err),
              0);
    dl::Platform::SetDataFolder((dir / "data").string());
    dl::Platform::SetContentFolder(DRIFTLINE_TEST_CONTENT_DIR);
    RegisterAllComponents();
    auto audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    audio->SetClipFolder(std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/sounds");
    dl::AudioSystem::SetCurrent(audio.get());
    {
        dl::WindowOptions wo;
        wo.width = 960;
        wo.height = 540;
        std::string why;
        auto window = dl::Window::Create(wo, why);
        if (!window) {
            dl::AudioSystem::SetCurrent(nullptr);
            GTEST_SKIP() << why;
        }
        dl::World world(DRIFTLINE_TEST_CONTENT_DIR);
        dl::PhysicsWorld physics(world);
        world.SetSceneTemplate(0, "scenes/LoadingScene");
        world.SetSceneTemplate(1, "scenes/GameScene");
        world.LoadScene(0);
        dl::Texture before, during;
        FlyByEffect* flyBy = nullptr;
        // The main menu of the first level; then the fly-by runs over it for 2 s (fully shown).
        for (int frame = 1; frame <= 260 && window->PumpEvents(&world); ++frame) {
            RunFrame(world, *audio, 1.0f / 60, false);
            if (frame == 120) {
                dl::SceneObject* canvas = world.FindWithTag("uicanvas");
                ASSERT_NE(canvas, nullptr);
                dl::SceneObject* sheet = world.Instantiate("ui/FlyBy", {}, dl::Quat::Identity(), canvas);
                ASSERT_NE(sheet, nullptr);
                flyBy = sheet->GetComponent<FlyByEffect>();
                sheet->SetActive(true);
            }
            window->DrawFrame(world, frame == 119 ? &before : frame == 240 ? &during : nullptr);
        }
        ASSERT_NE(flyBy, nullptr);
        EXPECT_FALSE(flyBy->destroyed) << "still holding at 2 s";
        std::string error;
        ASSERT_TRUE(during.SavePng((dir / "flyby.png").string(), error)) << error;
        Keep(dir / "flyby.png", "flyby_960x540.png");
        const int streaksBefore = Count(before, 0, 1, 0, 1, Streak);
        const int streaks = Count(during, 0, 1, 0, 1, Streak);
        EXPECT_GT(streaks, 3 * streaksBefore + 500) << "the sheet of streaks covers the screen";
        // Across the whole width, not just a strip.
        for (float x0 : {0.0f, 0.25f, 0.5f, 0.75f}) EXPECT_GT(Count(during, x0, x0 + 0.25f, 0, 1, Streak), 100) << x0;
    }
    dl::AudioSystem::SetCurrent(nullptr);
}
