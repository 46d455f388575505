// The loading scene's screen: after a short pause it loads the game scene in the
// background and shows the progress on its slider while a spinner turns. The
// engine switches to the game scene when it has loaded, taking this screen away.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class LoadingScreen : public dl::Component {
public:
    dl::Ref<dl::Image> rotatingImage;
    std::shared_ptr<dl::SceneLoad> asyncLoading;
    dl::Ref<dl::Slider> progressSlider;

    static constexpr int kGameScene = 1;
    static constexpr float kSpinDegreesPerSecond = -200;

    void Start() override;
    void FrameStep() override;
    void OnApplicationPause(bool paused) override;

private:
    dl::Sequence LoadGameScene();
};
