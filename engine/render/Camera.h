// A perspective camera looking along its object's forward (+z). The one the game
// and the renderer use is the main camera: the first active, enabled camera on
// an object tagged "MainCamera". Designer fields: "fieldOfView" (vertical,
// degrees), "minHorizontalFieldOfView" (degrees, 0 for none), "nearClipPlane",
// "farClipPlane", "backgroundColor". Everything that projects asks
// VerticalFieldOfView(aspect), so a narrow window widens the view for all alike.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace dl {

class Camera : public Component, public LiveList<Camera> {
public:
    float fieldOfView = 60.0f;
    // In a window narrower than the vertical field of view leaves room for, the
    // vertical field grows until the horizontal one is at least this wide: a
    // portrait phone sees as far to the sides as it needs to.
    float minHorizontalFieldOfView = 0.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Moves the eye, in the camera's own axes, for drawing and screen points only:
    // a shake shows on top of whatever places the camera, and nothing that reads
    // the camera's transform (its follow, its smoothing) ever sees it.
    Vec3 viewOffset{0, 0, 0};

    static Camera* Main();

    // The vertical field of view used at this aspect (width / height), degrees.
    float VerticalFieldOfView(float aspect) const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Pixels of a screen of the given size, origin bottom-left; z is the distance
    // in front of the camera (negative behind it). Without a size, the input's
    // screen size is used.
    Vec3 WorldToScreenPoint(Vec3 world, int screenWidth = 0, int screenHeight = 0) const;
};

}  // namespace dl
