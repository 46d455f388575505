// The layout check over every screen of the game: the real game scene, loaded as the
// game loads it, is walked through each state of each screen (menus, dialogs,
// settings with their switches either way, driving, the crash and result screens and
// their offers, the garage browsing, scrolled, buying, free driving, the first run's
// tutorial step by step) at four screen sizes, in English and in each shipped
// language (a test of its own each), each at the standard UI scale and at the
// player's smallest and largest; and each frame is audited
// (ScreenAudit): no overlapping or cut texts, every text
// readable against what is drawn behind it, nothing over the road ahead while driving.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/i18n/Languages.h"
#include "engine/i18n/Translate.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiActions.h"
#include "game/car/CarController3.h"
#include "game/save/LocalDataManager.h"
#include "game/save/SaveCommand.h"
#include "game/ui/SuccessUI.h"
#include "game/ui/UIHandler.h"
#include "game/ui/garage/GarageLayout.h"
#include "game/ui/garage/GarageNavigation.h"
#include "tests/game/ui/garage/GarageScene.h"
#include "tests/game/ui/layout/ScreenAudit.h"

namespace fs = std::filesystem;
using layoutcheck::AuditOptions;
using layoutcheck::Finding;

namespace {

// Walks the loaded game through its screens at each size and UI scale, audits the frames it stops
// at and fails once at the end with everything found. Walk drives one scene: it steps frames, sets
// game state or invokes UI actions, and files each finding under its key with the size and state
// where it occurred. The parameterised test runs once per shipped language, first over one
// long-lived scene for all sizes, then over a fresh scene per size for the tutorial. Screen size,
// UI scale, language and held keys are global, so whatever changes them has to put them back.
struct Size {
    int width, height;
    int uiScale = 100;  // the player's UI scale, percent
    std::string Name() const {
        // The standard scale goes unnamed: 1280x720 at scale 100 reads "1280x720", at scale 75
        // "1280x720 at 75%".
        return std::to_string(width) + "x" + std::to_string(height) +
               (uiScale == 100 ? "" : " at " + std::to_string(uiScale) + "%");
    }
};
const Size kScreens[] = {{1280, 720}, {1920, 1080}, {720, 1280}, {540, 960}};
// Every screen at each size, at the standard scale and at the player's smallest and largest.
const std::vector<Size> kSizes = [] {
    // Scale is the outer loop, so all four screens come at 100 first, then at 75, then at 150:
    // twelve entries. kScreens has to stay defined above, since this runs during static
    // initialisation.
    std::vector<Size> sizes;
    for (int scale : {100, 75, 150})
        for (Size s : kScreens) sizes.push_back({s.width, s.height, scale});
    return sizes;
}();

// Steps a scene and collects what the audits find. Both the scene and the map are held by
// reference and must outlive the walk; the map is shared between walks, so the same fault in
// several sizes or states ends up as one key with many places.
class Walk {
public:
    Walk(GarageScene& scene, std::map<std::string, std::set<std::string>>& found) : scene_(scene), found_(found) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene_.Frame();
    }
    // Counts 60 frames to a second and rounds to the nearest: 0.5 s is 30 frames, 2.2 s is 132.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    void Audit(const std::string& state, const AuditOptions& options = {}) {
        // Before any size is set, as on the start-up screen, findings are filed under the first
        // screen, which the test has set by then.
        const std::string size = size_.empty() ? kScreens[0].Name() : size_;
        for (const Finding& f : layoutcheck::AuditFrame(options))
             found_[f.Key()].insert(size + ", " + state + (f.detail.empty() ? "" : ": " + f.detail));
    }

    // The road the car drives into: points 3 to 60 m ahead, 3 m either side.
    AuditOptions Driving() const {
        // Only HUD roots that exist are added. Without a car or a camera the band stays empty, and
        // the audit then skips its road check.
        AuditOptions o;
        UIHandler* ui = UIHandler::Instance;
        for (auto* root : {&ui->mGameUI, &ui->mLevelInfo, &ui->mControlInfo, &ui->mTutorialUI})
            if (root->Get()) o.bandRoots.push_back(root->Get());
        const dl::SceneObject* car = GameData::data->currentCar.Get();
        const dl::Camera* camera = dl::Camera::Main();
        if (!car || !camera) return o;
        const dl::Input& in = dl::Input::Get();
        dl::Vec3 forward = car->transform.Rotation() * dl::Vec3{0, 0, 1};
        // Flattened, so that a pitched car does not send the points up into the sky or down into
        // the ground; they all lie at the car's own height.
        forward.y = 0;
        forward = forward.Normalized();
        // The forward direction turned a quarter in the ground plane: forward (0, 0, 1) gives
        // right (1, 0, 0).
        const dl::Vec3 right{forward.z, 0, -forward.x};
        // 39 rows of 7 points, 273 at most before those off the screen are dropped.
        for (float d = 3; d <= 60; d += 1.5f)
            for (float side = -3; side <= 3; side += 1) {
                const dl::Vec3 s = camera->WorldToScreenPoint(car->transform.Position() + forward * d + right * side,
                                                              in.ScreenWidth(), in.ScreenHeight());
                // A point behind the camera can still project to coordinates within the screen, so
                // depth is tested as well.
                if (s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= in.ScreenWidth() && s.y <= in.ScreenHeight())
                    o.band.push_back({s.x, s.y});
            }
        return o;
    }

    // Only names the size for the findings; the caller sets the real screen size and scale.
    void SetSize(const Size& size) { size_ = size.Name(); }

    // Takes the scene through every state at one size. It expects the main menu to be reachable
    // with the start-up screen gone, and ends in the main menu again, because the next size runs
    // on the same scene. Values forced for one state therefore carry over unless they are put
    // back, and the UI scale stays as set when it returns.
    void AllScreens(const Size& size) {
        size_ = size.Name();
        dl::Input::Get().SetScreenSize(size.width, size.height);
        dl::Canvas::SetUiScale(size.uiScale / 100.0f);
        GameData* game = GameData::data;
        UIHandler* ui = UIHandler::Instance;
        LocalDataManager& store = LocalDataManager::Instance();
        auto to = [&](GameState s) { game->ChangeGameState(s); };

        to(GameState::MainMenu);
        Seconds(0.5f);
        Audit("main menu");
        ui->LaunchGDPRView();
        Frames(2);
        Audit("consent notice");
        // Hidden directly rather than answered, so the walk goes on without taking a choice in the
        // dialog.
        ui->mGDPRDialog->SetActive(false);

        ui->LaunchSettingsView();
        Frames(2);
        Audit("settings, switches on");
        std::vector<dl::Toggle*> toggles = {ui->soundToggle.Get(), ui->musicToggle.Get(), ui->hapticToggle.Get()};
        // Each switch is clicked here and once more after the shadows row, so it ends as it began
        // and the next size starts from the same settings.
        for (dl::Toggle* t : toggles) t->HandleClick();
        Frames(2);
        Audit("settings, switches off");
        ui->DismissSettingsView();
        Frames(1);
        ui->LaunchSettingsView();
        Frames(2);
        Audit("settings reopened, switches off");
        // Switched on by hand for a single audit and off again, so the row does not show in the
        // other settings audits.
        ui->shadowsAndroidSetting->SetActive(true);
        Frames(2);
        Audit("settings with the shadows row");
        ui->shadowsAndroidSetting->SetActive(false);
        for (dl::Toggle* t : toggles) t->HandleClick();
        dl::UiActions::Invoke("ControlsScreen.Open");
        Frames(2);
        Audit("controls");
        dl::UiActions::Invoke("ControlsScreen.PickKey(0)");
        Frames(2);
        Audit("controls, waiting for a key");
        dl::Input::Get().SetKey(dl::Key::D, true);  // drift right's: refused, named
        Frames(2);
        dl::Input::Get().SetKey(dl::Key::D, false);
        Audit("controls, a key refused");
        // A key set down stays down until it is released, so it is let go before the screen closes
        // and cannot reach the states that follow.
        dl::Input::Get().SetKey(dl::Key::Escape, true);
        Frames(1);
        dl::Input::Get().SetKey(dl::Key::Escape, false);
        dl::UiActions::Invoke("ControlsScreen.Close");
        ui->DismissSettingsView();

        // Driving: leaving the menu as a player does (its title fading out while the
        // objective comes), the wait for the first hold, the first moments, after the hints.
        game->currentStage = 0;
        dl::UiActions::Invoke("UIHandler.DismissMainMenuAndLaunchReadyToStart");
        // Audited frame by frame, as two texts may clash for only a few frames of the fade. Twelve
        // frames are a fifth of a second.
        for (int frame = 1; frame <= 12; ++frame) {
            Frames(1);
            Audit("leaving the main menu, frame " + std::to_string(frame), Driving());
        }
        to(GameState::MainMenu);
        Frames(2);
        game->ReadyTheGame();
        Frames(1);
        Audit("ready to drive, first frame", Driving());
        Frames(5);
        Audit("ready to drive", Driving());
        // A short hold starts the run. From here nobody steers, so the run may end by itself; the
        // audits below are made only while the game is still playing, or they would file a result
        // screen under a driving state.
        game->isPressingLeft = true;
        Frames(2);
        game->isPressingLeft = false;
        Frames(2);
        if (game->gameState == GameState::Playing) Audit("driving", Driving());
        Seconds(4);
        if (game->gameState == GameState::Playing) Audit("driving, after the hints", Driving());
        if (auto* car = game->currentCar ? game->currentCar->GetComponent<CarController3>() : nullptr;
            car && game->gameState == GameState::Playing) {
            // Set on the car directly and cleared after the audit, so the fire does not stay on
            // for later states.
            car->amIOnFire = true;
            Seconds(0.5f);
            Audit("driving, the car on fire", Driving());
            car->amIOnFire = false;
        }

        // Each result state is entered from the main menu, so one result screen is not audited on
        // top of the last.
        to(GameState::MainMenu);
        to(GameState::Failed);
        Frames(5);
        Audit("crashed");
        to(GameState::MainMenu);
        // The continue offer is set up with a later stage and an available video. The stage goes
        // back to 0 after the audit; the video flag stays on.
        game->currentStage = 1;
        game->rewardedVideoAvailability = true;
        to(GameState::Failed);
        Frames(5);
        Audit("crashed, continue offer");
        game->currentStage = 0;

        // Ended moments after the start: the result screens over what the HUD still shows.
        to(GameState::MainMenu);
        game->ReadyTheGame();
        Frames(2);
        to(GameState::Failed);
        Frames(5);
        Audit("crashed at once");
        to(GameState::MainMenu);
        game->ReadyTheGame();
        Frames(2);
        to(GameState::Success);
        Frames(5);
        Audit("level won at once");

        to(GameState::MainMenu);
        to(GameState::StageSuccess);
        Seconds(1);
        Audit("stage complete");

        SuccessUI* success = ui->GetSuccessUIScript();
        // Kept because the result screens below are reached by forcing the level to 0 and then to
        // 2; it is restored once they are done.
        const int level = game->currentLevel;
        to(GameState::MainMenu);
        game->currentLevel = 0;
        to(GameState::Success);
        Frames(5);
        Audit("level won");
        to(GameState::MainMenu);
        game->currentLevel = 2;
        // Taken from the save, so the offer matches the car's stored level.
        game->currentCarUpgradeStatus = store.GetCarLevel(game->currentCarIndex);
        to(GameState::Success);
        Frames(5);
        Audit("upgrade offer");
        // The decline comes later than the offer itself, hence a second audit of the same screen
        // after a wait.
        Seconds(2.2f);
        Audit("upgrade offer with its decline");
        // The coins are in place before the press, and the three seconds let the upgrade play out
        // before the audit.
        game->coins = 1000;
        success->UpgradeCarPressed();
        Seconds(3);
        Audit("car upgraded");
        ui->ShowRateMeDialog();
        Frames(2);
        Audit("rate dialog");
        to(GameState::MainMenu);
        // Forced without touching the save; the stored level is read back below, so the pretended
        // one does not outlast this audit.
        game->currentCarUpgradeStatus = 5;
        to(GameState::Success);
        Frames(5);
        Audit("car fully upgraded");
        to(GameState::MainMenu);
        game->currentCarUpgradeStatus = store.GetCarLevel(game->currentCarIndex);
        game->currentLevel = level;

        scene_.OpenGarage();
        Frames(10);
        Audit("garage");
        auto* layout = scene_.GarageRoot()->GetComponent<GarageLayout>();
        auto* keys = scene_.GarageRoot()->GetComponent<GarageNavigation>();
        dl::UiActions::Invoke("GarageUI.SelectCarPreview(20)");
        Frames(2);
        Audit("garage, a locked car");
        layout->Scroll(10);
        Frames(2);
        Audit("garage, scrolled down");
        // Undoes the scroll above, so the focus audit starts from the top of the list again.
        layout->Scroll(-10);
        keys->FocusCar(1);
        Frames(2);
        Audit("garage, keyboard focus");
        dl::UiActions::Invoke("GarageUI.SelectCarPreview(0)");
        // One purchase seen at three moments: 0.5 s, 1.7 s and 3.7 s after the unlock is invoked,
        // as the waits add up.
        game->coins = 5000;
        dl::UiActions::Invoke("GarageUI.UnlockRandomCar");
        Seconds(0.5f);
        Audit("garage, roulette");
        Seconds(1.2f);
        Audit("garage, new car");
        Seconds(2);
        Audit("garage after a purchase");
        scene_.CloseGarage();
        Frames(2);

        dl::UiActions::Invoke("FreeDrive.Start");
        Seconds(1);
        Audit("free drive", Driving());
        dl::UiActions::Invoke("FreeDrive.Stop");
        Seconds(0.5f);
        to(GameState::MainMenu);
        Frames(2);
    }

private:
    GarageScene& scene_;
    std::map<std::string, std::set<std::string>>& found_;
    std::string size_;
};

// The first run's tutorial, from a save that holds only the seen consent notice: its
// welcome, the held left drift, the held right drift and its end.
void WalkTheTutorial(const Size& size, std::map<std::string, std::set<std::string>>& found) {
    // The process id keeps test processes running side by side out of each other's saves.
    const fs::path dir = fs::temp_directory_path() / ("dl_layout_tutorial_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream sink, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--bool", "gdpr_asked=true"}, sink, err), 0);
    dl::Input::Get().SetScreenSize(size.width, size.height);
    dl::Canvas::SetUiScale(size.uiScale / 100.0f);
    {
        // The scene lives in its own block so that it is gone before the save directory under it
        // is deleted.
        GarageScene scene(DRIFTLINE_TEST_CONTENT_DIR, dir.string());
        Walk walk(scene, found);
        walk.SetSize(size);
        // Every pointer is checked because this is asked from the first frame on, while the game
        // may still be loading. The tutorial counts as up only when no sequence is running and the
        // start-up screen no longer covers it.
        auto ready = [] {
            const GameData* game = GameData::data;
            const UIHandler* ui = UIHandler::Instance;
            return game && game->Started() && game->RunningSequenceCount() == 0 && ui && ui->mTutorialUI &&
                   ui->mTutorialUI->ActiveInHierarchy() && !ui->mFadeOutScreen;
        };
        // Gives up after 1500 frames, 25 s of game time, so a tutorial that never comes fails
        // instead of hanging.
        for (int i = 0; i < 1500 && !ready(); ++i) walk.Frames(1);
        // A failed ASSERT leaves only this function: the caller goes on with the next size, which
        // clears the directory before using it.
        ASSERT_TRUE(ready()) << "the tutorial never came up";
        walk.Seconds(1);
        // On its open ground there is no course to keep clear: the hints may lie over it.
        walk.Audit("tutorial, welcome");
        for (dl::Key side : {dl::Key::Left, dl::Key::Right}) {
            const std::string name = side == dl::Key::Left ? "left" : "right";
            walk.Seconds(1.5f);
            walk.Audit("tutorial, asking for " + name);
            // The key is held for 2.5 s in all, audited after the first, and released before the
            // other side is asked for.
            dl::Input::Get().SetKey(side, true);
            walk.Seconds(1);
            walk.Audit("tutorial, holding " + name);
            walk.Seconds(1.5f);
            dl::Input::Get().SetKey(side, false);
        }
        walk.Seconds(2.5f);
        walk.Audit("tutorial, done");
    }
    fs::remove_all(dir);
}

std::string Listed(const std::set<std::string>& where) {
    std::ostringstream out;
    int shown = 0;
    for (const std::string& w : where) {
        // True on the seventh entry: eight places print as six lines and "... and 2 more". The set
        // is sorted, so the six shown are the first by name, not the first met.
        if (shown++ == 6) {
            out << "\n      ... and " << where.size() - 6 << " more";
            break;
        }
        out << "\n      " << w;
    }
    return out.str();
}

}  // namespace

// The parameter is a language code. TearDown also runs when an ASSERT has ended the test early, so
// the source language is back for whatever test comes next.
class ScreenLayoutCheck : public ::testing::TestWithParam<std::string_view> {
protected:
    void TearDown() override { dl::i18n::UseSource(); }
};

TEST_P(ScreenLayoutCheck, EveryScreenReadsRightAtEverySize) {
    ASSERT_TRUE(dl::i18n::UseLanguage(GetParam(), DRIFTLINE_TEST_LOCALE_DIR));
    const fs::path dir = fs::temp_directory_path() / ("dl_layout_check_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream sink, err;
    // Unlike the tutorial's save, this one also holds a current level, and the walk can go to the
    // main menu instead of the first run.
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--bool", "gdpr_asked=true", "--int",
                              "currentlevel=0"},
                             sink, err),
              0);
    // Echo is off for the long walk and switched on again after it, before the faults are
    // reported.
    dl::Log::SetEchoToStderr(false);
    std::map<std::string, std::set<std::string>> found;
    const std::vector<Size>& sizes = kSizes;
    {
        // Set before the scene is built, so the start-up screen is drawn at the size its findings
        // are filed under.
        dl::Input::Get().SetScreenSize(kScreens[0].width, kScreens[0].height);
        GarageScene scene(DRIFTLINE_TEST_CONTENT_DIR, dir.string());
        Walk walk(scene, found);
        // The start-up screen, once, while it still covers the scene it loads.
        bool startUpSeen = false;
        ASSERT_TRUE(scene.ReachMainMenu([&] {
            UIHandler* ui = UIHandler::Instance;
            // The callback may come many times during loading; the flag keeps it to one audit,
            // made when the overlay is first active.
            if (startUpSeen || !ui || !ui->mFadeOutScreen || !ui->mFadeOutScreen->ActiveInHierarchy()) return;
            startUpSeen = true;
            walk.Audit("start-up screen");
        }));
        // Without this, a start-up screen that never appeared would go unaudited and the test
        // would still pass.
        EXPECT_TRUE(startUpSeen);
        // The rest after its fade.
        for (int i = 0; i < 600 && UIHandler::Instance->mFadeOutScreen; ++i) walk.Frames(1);
        EXPECT_FALSE(UIHandler::Instance->mFadeOutScreen) << "the start-up screen never went";
        for (const Size& size : sizes) walk.AllScreens(size);
    }
    // The first scene ended with the block above. The game's instances are reached through
    // globals, so each tutorial scene is built only after the one before it is gone.
    for (const Size& size : sizes) WalkTheTutorial(size, found);
    dl::Canvas::SetUiScale(1);
    dl::Log::SetEchoToStderr(true);
    fs::remove_all(dir);

    std::ostringstream faults;
    // All faults go into one message, sorted by kind and path, so a single run shows the whole
    // list.
    for (const auto& [key, where] : found) faults << "\n  " << key << Listed(where);
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

// One test per shipped language, so a language added to the table is checked without a change
// here. The code becomes the test's name, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(InEveryLanguage, ScreenLayoutCheck, ::testing::ValuesIn([] {
                             std::vector<std::string_view> codes;
                             for (const dl::i18n::Language& l : dl::i18n::kShipped) codes.push_back(l.code);
                             return codes;
                         }()),
                         [](const ::testing::TestParamInfo<std::string_view>& info) { return std::string(info.param); });
