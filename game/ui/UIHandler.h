// The screen controller on the UI canvas: holds every screen root, shows exactly the
// roots of the game state after each state change, carries the main-menu, result and
// settings operations ("UIHandler.NextLevel" ...), keeps the health slider on the car's
// health and opens the consent notice on the first main menu. One live instance.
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

    void Wake() override;
    void Start() override;
    void OnEnabled() override { UpdateSettingsButtons(); }
    // After every frame step, so the bar shows the health the car ended the frame with.
    void AfterFrameStep() override;
    void OnDestroyed() override;

    static void Register();

private:
    void BindOperations();

    dl::Ref<LevelInfoUI> levelInfoUI;
    dl::Ref<dl::Slider> healthSlider;
    dl::Ref<SuccessUI> SuccessScript;
};
