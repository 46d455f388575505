// The start-up screen over the game scene while it loads: the loading sequence
// fills its progress bar; once the bar is full the screen fades (its two
// backgrounds as black, the logo backdrop as white) and removes itself, saying so
// in the log (and the trace).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class FadeOut : public dl::Component {
public:
    dl::Ref<dl::Image> BGImg;
    dl::Ref<dl::Image> BGImg2;
    dl::Ref<dl::Image> LogoBG;
    float rateToFade = 0.02f;  // opacity lost per 1/60 s
    dl::Ref<dl::Slider> progressSlider;
    bool startFadeOut = false;

    void Start() override;
    void FrameStep() override;
};
