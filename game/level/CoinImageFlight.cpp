#include "game/level/CoinImageFlight.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Gui.h"

void CoinImageFlight::SetUpImageSize() {
    screenScaler = static_cast<float>(dl::Input::Get().ScreenHeight()) / kReferenceScreenHeight;
    sizeOfSprite = kStartSize * screenScaler;
}

bool CoinImageFlight::FlyImage(bool taken, dl::Vec3 worldPosition, float frameTime) {
    const float w = static_cast<float>(dl::Input::Get().ScreenWidth());
    const float h = static_cast<float>(dl::Input::Get().ScreenHeight());
    const dl::Texture* texture = coinSpriteTexture.get();

    if (!drawInitial) {
        // Drawn once off-screen so the texture is uploaded before the flight needs it.
        dl::Gui::DrawTexture({-sizeOfSprite, -sizeOfSprite, sizeOfSprite, sizeOfSprite}, texture);
        drawInitial = true;
    }
    if (!texture || !taken || stopDrawingSprite) return false;

    bool endsNow = false;
    if (!hasSetUpInitialSprite) {
        const dl::Camera* camera = dl::Camera::Main();
        if (!camera) return false;  // nowhere to start from yet; tried again next pass
        hasSetUpInitialSprite = true;
        const dl::Vec3 screen = camera->WorldToScreenPoint(worldPosition, static_cast<int>(w), static_cast<int>(h));
        targetPos = {screen.x, screen.y};
        // 2 % of the way to the corner per pass at 60 passes a second, scaled by
        // the frame time of this one frame.
        stepsToMove = {frameTime * 0.02f * (w - targetPos.x) * 60.0f, frameTime * 0.02f * (h - targetPos.y) * 60.0f};
    } else {
        targetPos += stepsToMove;
        if (dl::Vec2::Distance(targetPos, {w, h}) < kEndDistance || targetPos.y > h || targetPos.x > w) {
            stopDrawingSprite = true;
            endsNow = true;
        }
        sizeOfSprite = std::min(sizeOfSprite + 1.0f, 2.0f * kStartSize * screenScaler);
    }
    dl::Gui::DrawTexture({targetPos.x - sizeOfSprite, h - targetPos.y - 0.5f * sizeOfSprite, sizeOfSprite, sizeOfSprite},
                         texture);
    return endsNow;
}
