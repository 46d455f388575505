// The screen controller on the UI canvas: holds every screen root, shows exactly the
// roots of the game state after each state change, carries the main-menu, result and
// settings operations ("UIHandler.NextLevel" ...), keeps the health slider on the car's
// health and opens the consent notice on the first main menu. One live instance.
// It also pauses: the pause screen over a frozen game (Escape, the II button, focus
// loss); and it tells the tutorial when the consent notice is up, so that it waits.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/ScreenController.h"

class LevelInfoUI;
class SuccessUI;

class UIHandler : public ScreenController {
public:
    static UIHandler* Instance;

    dl::Ref<dl::SceneObject> mMainUIPanel;
    dl::Ref<dl::SceneObject> mLevelInfo;
    dl::Ref<dl::SceneObject> mControlInfo;
    dl::Ref<dl::SceneObject> mCrashUI;
    dl::Ref<dl::SceneObject> mStageSuccessUI;
    dl::Ref<dl::SceneObject> mSuccessUI;
    dl::Ref<dl::SceneObject> mGameUI;
    dl::Ref<dl::SceneObject> mGarageUI;
    dl::Ref<dl::SceneObject> LoadingScreenFade;
    dl::Ref<dl::SceneObject> mSettingsView;
    dl::Ref<dl::SceneObject> mGDPRDialog;
    dl::Ref<dl::SceneObject> mFadeOutScreen;
    dl::Ref<dl::SceneObject> mTutorialUI;
    dl::Ref<dl::SceneObject> mPauseUI;  // pause screen (optional)
    dl::Ref<dl::Toggle> soundToggle;
    dl::Ref<dl::Toggle> musicToggle;
    dl::Ref<dl::Toggle> hapticToggle;
    dl::Ref<dl::Toggle> shadowsAndroidToggle;
    dl::Ref<dl::SceneObject> shadowsAndroidSetting;

    // ScreenController.
    void GameStateChanged() override;
    void CallbackFromRewardedVideoSuccess() override;
    dl::SceneObject* FadeOutScreen() const override { return mFadeOutScreen.Get(); }

    SuccessUI* GetSuccessUIScript();
    void UpdateLevelInfoUI();
    dl::Slider* HealthSliderWidget() const { return healthSlider.Get(); }

    // Bound to the screens' buttons and toggles.
    void DismissMainMenuAndLaunchReadyToStart();
    void RestartLevel();
    void NextLevel();
    void RestartStage();
    void LaunchGarage();
    void LaunchMainMenu();
    void LaunchSettingsView();
    void DismissSettingsView();
    void LaunchGDPRView();
    void DismissGDPRView();
    void LaunchTermsOfService();
    void LaunchPrivacyPolicy();
    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptic();
    void ToggleShadowsAndroid();
    void UpdateSettingsButtons();
    void ShowRateMeDialog();
    // While driving (ReadyToPlay or Playing, not under the menu): shows the pause
    // screen and freezes the game. Resume lifts it; any state change ends it too.
    void PauseGame();
    void ResumeGame();

    bool GamePaused() const { return pausedByPlayer_; }
    // The consent notice is on screen: the tutorial holds its clock meanwhile.
    bool ConsentNoticeUp() const;
    // The start-up screen still covers the game (it fades after loading).
    bool StartUpScreenUp() const {
        const dl::SceneObject* fade = LoadingScreenFade.Get();
        return fade && fade->ActiveInHierarchy();
    }

    void Wake() override;
    void Start() override;
    void OnEnabled() override { UpdateSettingsButtons(); }
    // After every frame step, so the bar shows the health the car ended the frame with.
    void AfterFrameStep() override;
    void OnDestroyed() override;
    void OnApplicationPause(bool paused) override;

    static void Register();

private:
    void BindOperations();
    void EndPause();

    bool pausedByPlayer_ = false;
    bool skiddingWhenPaused_ = false;

    dl::Ref<LevelInfoUI> levelInfoUI;
    dl::Ref<dl::Slider> healthSlider;
    dl::Ref<SuccessUI> SuccessScript;
};
