// The flat coin image that flies from a taken pickup to the top-right corner of
// the screen, drawn from the owner's GUI pass. Coins and crates both carry it.
// Positions are screen pixels with the origin at the bottom-left; the image is
// drawn in GUI rectangles (y down). One texture drawn a pass at most, and nothing
// is allocated per pass. Sizes follow the screen height, 800 pixels being 1.
#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace dl {
class Texture;
}

class CoinImageFlight {
public:
    std::shared_ptr<dl::Texture> coinSpriteTexture;  // designer
    float sizeOfSprite = 20;     // edge of the drawn image, pixels
    float screenScaler = 1;      // screen height / 800
    bool hasSetUpInitialSprite = false;
    dl::Vec2 targetPos{0, 0};    // where the image is, pixels, y up
    dl::Vec2 stepsToMove{0, 0};  // its move per GUI pass
    bool stopDrawingSprite = false;
    bool drawInitial = false;

    static constexpr float kReferenceScreenHeight = 800;
    static constexpr float kStartSize = 20;
    static constexpr float kEndDistance = 100;  // pixels from the top-right corner

protected:
    // When the owner starts: sizes for the current screen.
    void SetUpImageSize();
    // One GUI pass. `taken` says whether the pickup has been taken, `worldPosition`
    // is where it was (read on the first pass after taking it). Returns true on the
    // pass on which the flight ends (the image is still drawn on that pass).
    bool FlyImage(bool taken, dl::Vec3 worldPosition, float frameTime);
};
