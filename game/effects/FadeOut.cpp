/*
 * Waits for a progress slider to reach 1, then lowers the opacity of three images each frame and
 * destroys its own object.
 */
#include "game/effects/FadeOut.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

void FadeOut::Start() {
    progressSlider = Object().GetComponentInChildren<dl::Slider>(true);
    if (dl::Slider* slider = progressSlider.Get()) {
        slider->SetValue(0);
        slider->Object().SetActive(true);
    }
}

void FadeOut::FrameStep() {
    dl::Slider* slider = progressSlider.Get();
    // The flag latches, so a later change of the slider cannot stop a fade under way.
    if (slider && slider->Value() >= 1) startFadeOut = true;
    if (!startFadeOut) return;
    if (slider) slider->Object().SetActive(false);
    // Scaled by frame time: 0.02 * 60 is 1.2 opacity a second, so an opaque image clears in about
    // 0.83 s at any frame rate.
    const float step = rateToFade * 60 * GetWorld().DeltaTime();
    if (dl::Image* bg = BGImg.Get()) bg->SetColor({0, 0, 0, bg->color.a - step});
    if (dl::Image* bg2 = BGImg2.Get()) bg2->SetColor({0, 0, 0, bg2->color.a - step});
    if (dl::Image* logo = LogoBG.Get()) logo->SetColor({1, 1, 1, logo->color.a - step});
    if (dl::Image* bg = BGImg.Get(); bg && bg->color.a <= 0) {
        // Said in the trace: from here on the screen in front takes presses.
        dl::Log::Info("the start-up screen has faded out");
        GetWorld().Destroy(&Object());
    }
}
