/*
 * Decides which screens are visible and carries out what their buttons ask for. GameStateChanged
 * reads the state from GameData and sets the screen roots from a table, then does the work that
 * belongs to the new state. Buttons arrive by name through UiActions; many of the operations only
 * pass the request on to GameData, which owns the game state. The settings toggles work on
 * LocalDataManager, whose stored values count rather than what a toggle shows.
 */
#include "game/ui/UIHandler.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Settings.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/UiActions.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"
#include "game/ui/LevelInfoUI.h"
#include "game/ui/SuccessUI.h"
#include "game/ui/WebLinks.h"

// The handler that woke last. It is null before the first Wake and after that handler is
// destroyed.
UIHandler* UIHandler::Instance = nullptr;

namespace {
// An empty reference is skipped, so a scene may leave out a screen.
void Show(const dl::Ref<dl::SceneObject>& root, bool shown) {
    if (dl::SceneObject* o = root.Get()) o->SetActive(shown);
}
// Null without game data or without a sound controller, so callers test the result each time.
SoundController* Sound() {
    GameData* game = GameData::data;
    return game ? game->SoundController.Get() : nullptr;
}
bool OnAndroid() { return dl::Platform::Kind() == dl::PlatformKind::Android; }
}  // namespace

void UIHandler::Wake() {
    Instance = this;
    BindOperations();
}

void UIHandler::OnDestroyed() {
    // If a newer handler has already taken over, its pointer must stay.
    if (Instance == this) Instance = nullptr;
}

void UIHandler::BindOperations() {
    using dl::UiActions;
    // Pairs a name with a method that takes and returns nothing. A new button operation needs just
    // one more line in the table below.
    struct Op {
        const char* name;
        void (UIHandler::*fn)();
    };
    static constexpr Op kOps[] = {
        {"UIHandler.DismissMainMenuAndLaunchReadyToStart", &UIHandler::DismissMainMenuAndLaunchReadyToStart},
        {"UIHandler.RestartLevel", &UIHandler::RestartLevel},
        {"UIHandler.NextLevel", &UIHandler::NextLevel},
        {"UIHandler.RestartStage", &UIHandler::RestartStage},
        {"UIHandler.LaunchGarage", &UIHandler::LaunchGarage},
        {"UIHandler.LaunchMainMenu", &UIHandler::LaunchMainMenu},
        {"UIHandler.LaunchSettingsView", &UIHandler::LaunchSettingsView},
        {"UIHandler.DismissSettingsView", &UIHandler::DismissSettingsView},
        {"UIHandler.LaunchGDPRView", &UIHandler::LaunchGDPRView},
        {"UIHandler.DismissGDPRView", &UIHandler::DismissGDPRView},
        {"UIHandler.LaunchTermsOfService", &UIHandler::LaunchTermsOfService},
        {"UIHandler.LaunchPrivacyPolicy", &UIHandler::LaunchPrivacyPolicy},
        {"UIHandler.ToggleSound", &UIHandler::ToggleSound},
        {"UIHandler.ToggleMusic", &UIHandler::ToggleMusic},
        {"UIHandler.ToggleHaptic", &UIHandler::ToggleHaptic},
        {"UIHandler.ToggleShadowsAndroid", &UIHandler::ToggleShadowsAndroid},
        {"UIHandler.UpdateSettingsButtons", &UIHandler::UpdateSettingsButtons},
        {"UIHandler.ShowRateMeDialog", &UIHandler::ShowRateMeDialog},
        {"UIHandler.PauseGame", &UIHandler::PauseGame},
        {"UIHandler.ResumeGame", &UIHandler::ResumeGame},
    };
    // Bound to this object: once it is gone the names refuse instead of calling into it.
    for (const Op& op : kOps) UiActions::Register(op.name, [this, fn = op.fn] { (this->*fn)(); }, this);
}

void UIHandler::Start() {
    Show(LoadingScreenFade, true);
    // The slider and the level bar are looked up once and kept, because the slider is needed in
    // every frame.
    if (dl::SceneObject* hud = mGameUI.Get()) healthSlider = hud->GetComponentInChildren<dl::Slider>(true);
    if (dl::SceneObject* info = mLevelInfo.Get()) levelInfoUI = info->GetComponent<LevelInfoUI>();
    Show(shadowsAndroidSetting, OnAndroid());
}

void UIHandler::AfterFrameStep() {
    GameData* game = GameData::data;
    dl::Slider* slider = healthSlider.Get();
    if (!game || !slider) return;
    // Small differences are ignored, so an unchanged health value doesn't set the slider in every
    // frame: a move from 0.5 to 0.5005 is skipped, one to 0.49 is passed on.
    if (std::fabs(slider->Value() - game->carHealth) > 0.001f) slider->SetValue(game->carHealth);
}

void UIHandler::GameStateChanged() {
    GameData* game = GameData::data;
    // A state change (a restart or the menu from the pause screen) ends a pause.
    EndPause();
    // Music is stopped for the states outside menu and garage. It has to come before the second
    // switch, which starts the win music; the other way round that would be cut off at once.
    if (game && game->gameState != GameState::MainMenu && game->gameState != GameState::Garage)
        if (SoundController* sound = Sound()) sound->StopMusic();

    const bool tutorial = game && game->ShowingTutorial();
    Show(mTutorialUI, tutorial);
    if (!game) return;

    // Columns: main menu, level info, controls, crash, success, HUD, stage complete, garage.
    // 'T' marks a root shown only while no tutorial runs.
    const char* row = nullptr;
    // Each string has one character per root, in the order of the columns above. Playing gives
    // "0TT00T00": level info, controls and HUD are shown in normal play and hidden during the
    // tutorial, whose own root was set above.
    switch (game->gameState) {
        case GameState::MainMenu: row = "10000000"; break;
        case GameState::ReadyToPlay:
        case GameState::Playing: row = "0TT00T00"; break;
        case GameState::Failed: row = "01010100"; break;
        case GameState::StageSuccess: row = "00000010"; break;
        case GameState::Success: row = "01001100"; break;
        case GameState::Garage: row = "00000001"; break;
    }
    // A state without a row leaves the screens as they are.
    if (!row) return;
    // The order must match the columns of the strings; a new root needs a new column in every row
    // and a larger count in the loop.
    const dl::Ref<dl::SceneObject>* roots[8] = {&mMainUIPanel, &mLevelInfo, &mControlInfo, &mCrashUI,
                                                &mSuccessUI,   &mGameUI,    &mStageSuccessUI, &mGarageUI};
    // Every root is set each time, both on and off, so the screens of the previous state disappear
    // without anyone having to remember them.
    for (int i = 0; i < 8; ++i) Show(*roots[i], row[i] == '1' || (row[i] == 'T' && !tutorial));

    switch (game->gameState) {
        // Showing the bar redraws it only if it was hidden. This call covers a restart or a new
        // stage that finds it already visible.
        case GameState::ReadyToPlay: UpdateLevelInfoUI(); break;
        case GameState::Success:
            if (SoundController* sound = Sound()) sound->PlayWinMusic();
            break;
        case GameState::MainMenu: {
            // Closes a settings view that may still be open from before.
            Show(mSettingsView, false);
            if (dl::SceneObject* dialog = mGDPRDialog.Get()) {
                LocalDataManager& store = LocalDataManager::Instance();
                // Once the notice has been shown, the menu starts with music. On the first visit
                // the notice opens instead, and no music is started here.
                if (store.GDPRAsked()) {
                    dialog->SetActive(false);
                    if (SoundController* sound = Sound()) sound->PlayMusic();
                } else {
                    // Stored when shown, not when dismissed.
                    ShowLinksWithRealAddresses(dialog);
                    dialog->SetActive(true);
                    store.SetGDPRAsked(true);
                    game->SetGDPRAskedToAdComponent(true);
                }
            }
            // The menu stays up while the game already waits for the tutorial's first touch.
            if (tutorial) game->gameState = GameState::ReadyToPlay;
            break;
        }
        default: break;
    }
}

SuccessUI* UIHandler::GetSuccessUIScript() {
    // Looked up on first use and then kept. The result is null if the success screen is not set or
    // carries no such component.
    if (dl::SceneObject* root = mSuccessUI.Get(); root && !SuccessScript) SuccessScript = root->GetComponent<SuccessUI>();
    return SuccessScript.Get();
}

void UIHandler::CallbackFromRewardedVideoSuccess() {
    // Passes the call to the success screen, which runs the upgrade without taking coins; the
    // price is charged in SuccessUI::UpgradeCarPressed.
    if (SuccessUI* success = GetSuccessUIScript()) success->CallbackFromRewardedVideoSuccess();
}

void UIHandler::UpdateLevelInfoUI() {
    if (LevelInfoUI* info = levelInfoUI.Get()) info->UpdateLevelInfo();
}

// Like the three operations after it, this only forwards to GameData and does nothing while there
// is none.
void UIHandler::DismissMainMenuAndLaunchReadyToStart() {
    if (GameData* game = GameData::data) game->ReadyTheGame();
}
void UIHandler::RestartLevel() {
    if (GameData* game = GameData::data) game->RestartTheLevel();
}
void UIHandler::NextLevel() {
    if (GameData* game = GameData::data) game->SetTheNextLevel();
}
void UIHandler::RestartStage() {
    if (GameData* game = GameData::data) game->RestartTheStage();
}

void UIHandler::LaunchGarage() {
    GameData* game = GameData::data;
    if (!game) return;
    // From the success screen the next level has to be set on the way, or the player would come
    // back to the one just won. From the main menu a plain state change is enough. In other states
    // the request is ignored.
    if (game->gameState == GameState::Success) game->SetTheNextLevelAndGoToGarage();
    else if (game->gameState == GameState::MainMenu) game->ChangeGameState(GameState::Garage);
}

void UIHandler::LaunchMainMenu() {
    if (GameData* game = GameData::data) game->ChangeGameState(GameState::MainMenu);
}

void UIHandler::LaunchSettingsView() {
    if (dl::SceneObject* view = mSettingsView.Get()) {
        // The links are prepared while the view is still hidden, and the toggles are then brought
        // in line with the stored settings.
        ShowLinksWithRealAddresses(view);
        view->SetActive(true);
        UpdateSettingsButtons();
    }
}
void UIHandler::DismissSettingsView() { Show(mSettingsView, false); }
void UIHandler::LaunchGDPRView() {
    // Takes the pointer as it is, without a test here, while Show makes its own test on the next
    // line.
    ShowLinksWithRealAddresses(mGDPRDialog.Get());
    Show(mGDPRDialog, true);
}

void UIHandler::DismissGDPRView() {
    Show(mGDPRDialog, false);
    GameData* game = GameData::data;
    // Over the tutorial the notice only held it: the tutorial goes on in its own state.
    if (game && !game->ShowingTutorial()) game->ReadyTheGame();
}

void UIHandler::LaunchTermsOfService() { dl::OpenUrl(dl::Settings::Current().termsOfServiceUrl); }
void UIHandler::LaunchPrivacyPolicy() { dl::OpenUrl(dl::Settings::Current().privacyPolicyUrl); }

// The stored setting is read first and then reversed, in the toggle and in the store. Without a
// toggle nothing changes. The toggle is set without notification, so that the change doesn't come
// back as another press.
void UIHandler::ToggleSound() {
    LocalDataManager& store = LocalDataManager::Instance();
    const bool was = store.SoundOn();
    dl::Toggle* toggle = soundToggle.Get();
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(!was);
    store.SetSoundOn(!was);
    // Only switching off needs work: sounds already running would otherwise go on.
    if (was)
        if (SoundController* sound = Sound()) {
            sound->StopSkidSound();
            sound->StopEngineSound(0);
            sound->StopEngineIdleSound(0);
            sound->StopEngineLowGasSound(0);
        }
}

// Follows the same steps as ToggleSound, but acts both ways: music that was on stops, and music
// that was off starts right away.
void UIHandler::ToggleMusic() {
    LocalDataManager& store = LocalDataManager::Instance();
    const bool was = store.MusicOn();
    dl::Toggle* toggle = musicToggle.Get();
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(!was);
    store.SetMusicOn(!was);
    if (SoundController* sound = Sound()) {
        if (was) sound->StopMusic();
        else sound->PlayMusic();
    }
}

void UIHandler::ToggleHaptic() {
    LocalDataManager& store = LocalDataManager::Instance();
    const bool was = store.HapticOn();
    dl::Toggle* toggle = hapticToggle.Get();
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(!was);
    // Nothing to start or stop here; the stored value is the whole effect.
    store.SetHapticOn(!was);
}

void UIHandler::ToggleShadowsAndroid() {
    LocalDataManager& store = LocalDataManager::Instance();
    const bool was = store.ShadowsAndroidOn();
    dl::Toggle* toggle = shadowsAndroidToggle.Get();
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(!was);
    store.SetShadowsAndroidOn(!was);
    // The choice is stored on every platform, but rendering changes only on Android. Turning
    // shadows off sets quality level 0 and distance 0; turning them on sets level 1 and distance
    // 100.
    if (!OnAndroid()) return;
    dl::RenderSettings::SetQualityLevel(was ? 0 : 1);
    dl::RenderSettings::SetShadowDistance(was ? 0 : 100);
}

// Copies the stored settings into the toggles, without notification, so that opening the settings
// view doesn't count as a change.
void UIHandler::UpdateSettingsButtons() {
    LocalDataManager& store = LocalDataManager::Instance();
    if (dl::Toggle* t = soundToggle.Get()) t->SetIsOnWithoutNotify(store.SoundOn());
    if (dl::Toggle* t = musicToggle.Get()) t->SetIsOnWithoutNotify(store.MusicOn());
    if (dl::Toggle* t = hapticToggle.Get()) t->SetIsOnWithoutNotify(store.HapticOn());
    if (dl::Toggle* t = shadowsAndroidToggle.Get()) t->SetIsOnWithoutNotify(store.ShadowsAndroidOn());
}

// Opens the dialog directly. Unlike SuccessUI::ShowRateMeDialog it doesn't raise the count of
// requests, so the limit there is not affected.
void UIHandler::ShowRateMeDialog() {
    SuccessUI* success = GetSuccessUIScript();
    if (!success) return;
    if (dl::SceneObject* dialog = success->rateMeDialog.Get()) dialog->SetActive(true);
}

// Binds the screen roots and toggles that a template fills in. The slider, the level bar and the
// success script have no entry, as the handler finds them itself from these roots. A root added to
// the table in GameStateChanged needs a Field here as well, or it stays empty and is skipped.
void UIHandler::Register() {
    dl::ComponentRegistry::Register<UIHandler>("UIHandler")
        .Field("mMainUIPanel", &UIHandler::mMainUIPanel)
        .Field("mLevelInfo", &UIHandler::mLevelInfo)
        .Field("mControlInfo", &UIHandler::mControlInfo)
        .Field("mCrashUI", &UIHandler::mCrashUI)
        .Field("mStageSuccessUI", &UIHandler::mStageSuccessUI)
        .Field("mSuccessUI", &UIHandler::mSuccessUI)
        .Field("mGameUI", &UIHandler::mGameUI)
        .Field("mGarageUI", &UIHandler::mGarageUI)
        .Field("LoadingScreenFade", &UIHandler::LoadingScreenFade)
        .Field("mSettingsView", &UIHandler::mSettingsView)
        .Field("mGDPRDialog", &UIHandler::mGDPRDialog)
        .Field("mFadeOutScreen", &UIHandler::mFadeOutScreen)
        .Field("mTutorialUI", &UIHandler::mTutorialUI)
        .Field("mPauseUI", &UIHandler::mPauseUI)
        .Field("soundToggle", &UIHandler::soundToggle)
        .Field("musicToggle", &UIHandler::musicToggle)
        .Field("hapticToggle", &UIHandler::hapticToggle)
        .Field("shadowsAndroidToggle", &UIHandler::shadowsAndroidToggle)
        .Field("shadowsAndroidSetting", &UIHandler::shadowsAndroidSetting);
}
