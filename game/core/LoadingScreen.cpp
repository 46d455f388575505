/*
 * Waits 0.1 s in a sequence, starts the scene load and polls it once a frame, while FrameStep
 * separately copies its progress to the slider. The two share asyncLoading, which stays empty
 * until the wait is over, so FrameStep tests it first.
 */
#include "game/core/LoadingScreen.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"

void LoadingScreen::Start() {
    progressSlider = Object().GetComponentInChildren<dl::Slider>(true);
    StartSequence(LoadGameScene());
    if (dl::Slider* slider = progressSlider.Get()) slider->SetValue(0);
}

dl::Sequence LoadingScreen::LoadGameScene() {
    co_await dl::WaitSeconds(0.1f);
    asyncLoading = GetWorld().LoadSceneAsync(kGameScene);
    dl::Log::Info("asyncLoading started");
    while (asyncLoading && !asyncLoading->IsDone()) co_await dl::WaitFrame();
    dl::Log::Info("Loading complete");
}

void LoadingScreen::FrameStep() {
    if (asyncLoading && progressSlider) {
        char text[48];
        std::snprintf(text, sizeof text, "PROGRESS: %g", asyncLoading->Progress());
        dl::Log::Info(text);
        progressSlider->SetValue(asyncLoading->Progress());
    }
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
    // turns it by -4 degrees.
    if (dl::Image* spinner = rotatingImage.Get())
        spinner->GetTransform().Rotate({0, 0, kSpinDegreesPerSecond * GetWorld().DeltaTime()}, dl::Space::Self);
}

void LoadingScreen::OnApplicationPause(bool paused) {
    dl::Log::Info(std::string("LoadingScreen OnApplicationPause: ") + (paused ? "True" : "False"));
    dl::Services::Ads().OnApplicationPause(paused);
}
