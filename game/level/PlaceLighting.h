// The light and sky of the place a level is set in (a low desert sun, a grey port
// morning...): while its level is active it sets the scene's main light (colour,
// intensity, ambient, direction) and the main camera's background. Sits on the
// root of a level template; a level without one keeps what the scene has.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PlaceLighting : public dl::Component {
public:
    dl::Color lightColor{1.0f, 0.96f, 0.88f, 1.0f};
    float lightIntensity = 1.0f;
    dl::Color ambientColor{0.55f, 0.57f, 0.62f, 1.0f};
    dl::Vec3 lightRotation{50, -30, 0};  // Euler angles of the light, degrees
    dl::Color skyColor{0.55f, 0.7f, 0.85f, 1.0f};

    void OnEnabled() override { Apply(); }
    // The scene's light and camera may wake after the level: try again until both are set.
    void FrameStep() override {
        if (!applied_) Apply();
    }

private:
    void Apply();
    bool applied_ = false;
};
