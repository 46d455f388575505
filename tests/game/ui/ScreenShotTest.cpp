// Every screen drawn in a real window (Xvfb), landscape 1280x720 and portrait
// 720x1280: no frame of the start a flat colour, the start-up screen, the consent notice, the HUD, the main menu, the
// settings, the crash, stage and level-success screens and the rewarded video. For
// each, the pixels of its texts must be in the screenshot where the layout puts them
// (not a blank or misplaced frame). Skipped where no window can be opened. With
// DRIFTLINE_SHOT_DIR set, the screenshots are written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/Window.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Services.h"
#include "engine/ui/AdVideoOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameData.h"
#include "game/save/SaveCommand.h"
#include "game/ui/SuccessUI.h"
#include "game/ui/UIHandler.h"

namespace fs = std::filesystem;

namespace {
struct Size {
    int width, height;
};

class ScreenShots : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        const Size size = GetParam();
        dir = fs::temp_directory_path() / ("dl_shots_" + std::to_string(::getpid()) + "_" + std::to_string(size.width));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ostringstream out, err;
        ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--int", "currentlevel=3", "--int",
                                  "coins=180"},
                                 out, err),
                  0);
        dl::Log::SetEchoToStderr(false);
        dl::Platform::SetDataFolder(dir.string());
        dl::Platform::SetContentFolder(DRIFTLINE_TEST_CONTENT_DIR);
        dl::Platform::SetKind(dl::PlatformKind::Desktop);
        RegisterAllComponents();
        dl::WindowOptions wo;
        wo.width = size.width;
        wo.height = size.height;
        wo.vsync = false;
        wo.msaaSamples = 0;
        std::string why;
        window = dl::Window::Create(wo, why);
        if (!window) GTEST_SKIP() << "no window: " << why;
        audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
        dl::AudioSystem::SetCurrent(audio.get());
        world = std::make_unique<dl::World>(DRIFTLINE_TEST_CONTENT_DIR);
        physics = std::make_unique<dl::PhysicsWorld>(*world);
        world->SetSceneTemplate(0, "scenes/LoadingScene");
        world->SetSceneTemplate(1, "scenes/GameScene");
        world->LoadScene(0);
    }
    void TearDown() override {
        physics.reset();
        world.reset();
        GameData::data = nullptr;
        window.reset();
        dl::AudioSystem::SetCurrent(nullptr);
        audio.reset();
        dl::Log::SetEchoToStderr(true);
        if (!dir.empty()) fs::remove_all(dir);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Other windows on the same display take the focus; a pause would stop the
            // ad network's clock, so the world does not hear it here.
            window->PumpEvents(nullptr);
            RunFrame(*world, *audio, 1.0f / 60, false);
            window->DrawFrame(*world, i == n - 1 ? &shot : nullptr);
        }
    }
    GameData* Game() const { return GameData::data; }
    dl::SceneObject* Find(const std::string& path) const { return world->Find("UICanvas/" + path); }

    // Takes the screenshot after `frames` frames and keeps a copy when asked to.
    void Shoot(const std::string& name, int frames = 2) {
        Frames(frames);
        current = name;
        if (const char* out = std::getenv("DRIFTLINE_SHOT_DIR")) {
            std::string error;
            const Size s = GetParam();
            shot.SavePng(std::string(out) + "/" + name + "_" + std::to_string(s.width) + "x" +
                             std::to_string(s.height) + ".png",
                         error);
        }
    }

    // Some pixels of the last frame differ clearly from the first one.
    bool HasContent() const {
        const dl::Rgba32 first = shot.GetPixel(0, 0);
        for (int y = 0; y < shot.Height(); y += 8)
            for (int x = 0; x < shot.Width(); x += 8) {
                const dl::Rgba32 p = shot.GetPixel(x, y);
                if (std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 60) return true;
            }
        return false;
    }

    // Within the screen box of the laid-out text, a share of the pixels has the text's
    // colour: its glyphs are drawn there.
    void ExpectTextDrawn(const std::string& path) {
        SCOPED_TRACE(current + ": " + path);
        dl::SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr) << "not on screen";
        auto* text = o->GetComponent<dl::Text>();
        ASSERT_NE(text, nullptr);
        const dl::UiBox bounds = text->TextBounds();
        const dl::Vec3 a = o->transform.TransformPoint({bounds.min.x, bounds.min.y, 0});
        const dl::Vec3 b = o->transform.TransformPoint({bounds.max.x, bounds.max.y, 0});
        const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x))), x1 = std::min(shot.Width(), static_cast<int>(std::max(a.x, b.x)));
        const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y))), y1 = std::min(shot.Height(), static_cast<int>(std::max(a.y, b.y)));
        ASSERT_GT(x1 - x0, 4);
        ASSERT_GT(y1 - y0, 4);
        const dl::Color c = text->color;
        const int r = static_cast<int>(c.r * 255), g = static_cast<int>(c.g * 255), bl = static_cast<int>(c.b * 255);
        int near = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const dl::Rgba32 p = shot.GetPixel(x, y);
                ++all;
                if (std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && std::abs(p.b - bl) < 40) ++near;
            }
        const float share = static_cast<float>(near) / all;
        EXPECT_GT(share, 0.06f) << "too few pixels of the text's colour where it is laid out";
        EXPECT_LT(share, 0.9f) << "a flat box, no glyphs";
    }

    fs::path dir;
    std::unique_ptr<dl::Window> window;
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
    dl::Texture shot;
    std::string current;
};
}  // namespace

TEST_P(ScreenShots, EveryScreenIsDrawnWhereItsLayoutSays) {
    // From the first frame on, through the loading scene to the game's start-up
    // screen, no frame is one flat colour.
    int frames = 0;
    for (; frames < 400 && !(Game() && Find("StartUpScreen/Title")); ++frames) {
        Frames(1);
        ASSERT_TRUE(HasContent()) << "frame " << frames << " is a flat colour";
    }
    ASSERT_NE(Game(), nullptr);
    EXPECT_GT(frames, 1);
    Shoot("startup", 1);
    ExpectTextDrawn("StartUpScreen/Title");

    for (int i = 0; i < 400 && Find("StartUpScreen"); ++i) Frames(1);
    Shoot("consent");
    ExpectTextDrawn("GDPRDialog/Panel/Title");
    ExpectTextDrawn("GDPRDialog/Panel/Accept/Label");

    UIHandler* ui = UIHandler::Instance;
    ASSERT_NE(ui, nullptr);
    ui->DismissGDPRView();
    Shoot("hud");
    ExpectTextDrawn("ControlInfo/LeftButton/LeftHint/Caption");
    ExpectTextDrawn("ControlInfo/RightButton/RightHint/Caption");
    ExpectTextDrawn("LevelInfo/LevelNumber");
    ExpectTextDrawn("GameUI/ObjectiveText");

    ui->LaunchMainMenu();
    Shoot("menu", 40);
    ExpectTextDrawn("MainMenu/Title");
    ExpectTextDrawn("MainMenu/Play/Label");
    ExpectTextDrawn("MainMenu/Garage/Label");

    ui->LaunchSettingsView();
    Shoot("settings");
    ExpectTextDrawn("SettingsView/Panel/Close/Label");
    ExpectTextDrawn("SettingsView/Panel/MusicRow/Caption");
    // Worked with the keys, the sound switched off: the frame on the switch, OFF alone on it.
    dl::Input::Get().SetKey(dl::Key::Down, true);
    Frames(1);
    dl::Input::Get().SetKey(dl::Key::Down, false);
    ui->ToggleSound();
    Shoot("settings_keys");
    ExpectTextDrawn("SettingsView/Panel/SoundRow/Toggle/Off");
    ui->ToggleSound();
    ui->DismissSettingsView();

    Game()->ChangeGameState(GameState::Failed);
    Shoot("crash");
    ExpectTextDrawn("CrashUI/Title");
    ExpectTextDrawn("CrashUI/RestartUI/TryAgain/Label");

    Game()->ChangeGameState(GameState::StageSuccess);
    Shoot("stage", 40);
    ExpectTextDrawn("StageSuccessUI/Announcement");
    ExpectTextDrawn("StageSuccessUI/Level");
    Shoot("flyby", 70);
    EXPECT_NE(Find("StageSuccessUI/FlyBy"), nullptr) << "the fly-by runs from 1.5 s";
    ExpectTextDrawn("StageSuccessUI/Announcement");

    Game()->ChangeGameState(GameState::Success);
    Shoot("success", 10);
    ExpectTextDrawn("SuccessUI/Heading/LevelText");
    ExpectTextDrawn("SuccessUI/UpgradeTheCarOption/UpgradeButton/Label");
    Shoot("success_decline", 130);
    Game()->coins = 1000;
    ui->GetSuccessUIScript()->UpgradeCarPressed();
    Shoot("upgraded", 200);
    ExpectTextDrawn("SuccessUI/UpgradeTheCarOption/CarUpgradedView/UpgradeLevel");
    ExpectTextDrawn("SuccessUI/UpgradeTheCarOption/Stars/Star1/Filled");

    // The rewarded video over everything, with its close button where the pointer finds it.
    for (int i = 0; i < 300 && !Game()->rewardedVideoAvailability; ++i) Frames(1);
    ASSERT_TRUE(Game()->rewardedVideoAvailability);
    Game()->ShowRewardedVideoAd(RewardedPlacement::RewardedCoins);
    Shoot("video", 20);
    ASSERT_TRUE(dl::Services::BuiltInAds().Overlay().showing);
    const dl::UiBox close = dl::AdVideoOverlay::CloseButton(shot.Width(), shot.Height());
    int white = 0;
    for (int y = static_cast<int>(close.min.y); y < static_cast<int>(close.max.y); ++y)
        for (int x = static_cast<int>(close.min.x); x < static_cast<int>(close.max.x); ++x)
            white += shot.GetPixel(x, y).r > 200 && shot.GetPixel(x, y).g > 200;
    EXPECT_GT(white, 20) << "the close mark is drawn in its box";
    const dl::Vec2 middle = (close.min + close.max) * 0.5f;
    // A focus change on the shared display lets go of everything; such a click is repeated.
    for (int attempt = 0; attempt < 5 && dl::Services::BuiltInAds().Overlay().showing; ++attempt) {
        dl::Input::Get().SetPointer(middle, true);
        Frames(1);
        dl::Input::Get().SetPointer(middle, false);
        Frames(2);
    }
    EXPECT_FALSE(dl::Services::BuiltInAds().Overlay().showing) << "the close button ends the video";
    EXPECT_EQ(Game()->gameState, GameState::Success) << "the press reached no screen below";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShots,
                         ::testing::Values(Size{1280, 720}, Size{720, 1280}, Size{1920, 1080}, Size{540, 960}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
