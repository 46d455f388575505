// The coin counter: shows GameData's coins and swells briefly on every change, then
// shrinks back one step a frame. May stand on any screen; allocates only when the
// count changes.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class CoinInfo : public dl::Component {
public:
    dl::Ref<dl::Text> amountText;
    int previousCoins = 0;
    float deltaScale = 0.03f;  // per frame

    void Start() override;
    // After every frame step, so a count changed by any part this frame shows this frame.
    void AfterFrameStep() override;
};
