// The scene's directional light: shines along its object's forward. The renderer
// lights with the first active, enabled one. Designer fields: "color",
// "intensity", "shadows" (casts shadows), "ambientColor" (light from the sky,
// added to every lit surface turned up) and "groundAmbientColor" (light bounced
// off the ground, on surfaces turned down; walls get the mean of the two).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace dl {

class Light : public Component, public LiveList<Light> {
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
    Color groundAmbientColor{0.3f, 0.29f, 0.27f, 1.0f};

    static Light* Main();
    Vec3 Direction() const;  // unit, the way the light travels
};

}  // namespace dl
