// A perspective camera looking along its object's forward (+z). The one the game
// and the renderer use is the main camera: the first active, enabled camera on
// an object tagged "MainCamera". Designer fields: "fieldOfView" (vertical,
// degrees), "nearClipPlane", "farClipPlane", "backgroundColor".
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace dl {

class Camera : public Component, public LiveList<Camera> {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    static Camera* Main();

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Pixels of a screen of the given size, origin bottom-left; z is the distance
    // in front of the camera (negative behind it). Without a size, the input's
    // screen size is used.
    Vec3 WorldToScreenPoint(Vec3 world, int screenWidth = 0, int screenHeight = 0) const;
};

}  // namespace dl
