/*
 * Plays a timed image fade and camera rush, restarted by each activation. Activation saves the
 * camera's position and pauses the chase camera; each frame then runs one of two phases, chosen by
 * goingUp. The image's own opacity carries the progress of the fade from frame to frame. The end
 * of the fade-out resumes the chase camera and sets destroyed, which idles the frame step until
 * the next activation.
 */
#include "game/car/FlyByEffect.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/car/CameraControl.h"

void FlyByEffect::OnEnabled() {
    dl::Image* image = flyByImage.Get();
    if (!image) return;
    // The image keeps its place: it goes on from wherever the last run left it.
    image->SetColor({1, 1, 1, 0});
    goingUp = true;
    timeBeenFully = 0;
    dl::Camera* camera = dl::Camera::Main();
    cameraObj = camera ? &camera->Object() : nullptr;
    camControl = camera ? camera->Object().GetComponent<CameraControl>() : nullptr;
    if (CameraControl* follow = camControl.Get()) follow->pauseFollowing = true;
    if (dl::SceneObject* cam = cameraObj.Get()) origCamPos = cam->transform.Position();
    destroyed = false;
    camMove = 0;
}

void FlyByEffect::OnDisabled() {
    // A finished run has already resumed the chase camera, so its pause flag is left alone here.
    if (destroyed) return;
    if (CameraControl* follow = camControl.Get()) follow->pauseFollowing = false;
}

void FlyByEffect::FrameStep() {
    if (destroyed) return;
    const float dt = GetWorld().DeltaTime();
    // The step itself grows, so the rush accelerates: at 60 frames a second and camSpeed 0.3 it is
    // 0.3, then 0.6, then 0.9.
    camMove += dt * 60 * camSpeed;
    dl::Image* image = flyByImage.Get();
    if (!image) return;

    dl::Transform& slide = image->GetTransform();
    dl::Vec3 p = slide.Position();
    p.x -= moveSpeed * 60 * dt;
    if (p.x < 0) p.x = static_cast<float>(dl::Input::Get().ScreenWidth());  // wraps to the right edge
    slide.SetPosition(p);

    const float a = image->color.a;
    dl::SceneObject* cam = cameraObj.Get();
    if (goingUp) {
        float next = a + alphaSpeed * 60 * dt;
        // Opacity is stored as at most 1, so during the hold next passes 1 again each frame and
        // the hold clock keeps running. With alphaSpeed 0.01 the fade-in before it takes about 100
        // frames at 60 a second.
        if (next > 1) {
            timeBeenFully += dt;
            if (timeBeenFully > timeOfFullyVisible) {
                goingUp = false;
                if (cam) {
                    // Mirrored across the start: the camera jumps as far behind it as it had rushed ahead.
                    dl::Vec3 c = cam->transform.Position();
                    // With a start at z 10 and the camera at 40, this gives 20 - 40 = -20. The
                    // forward step below is still added in the same frame.
                    c.z = 2 * origCamPos.z - c.z;
                    cam->transform.SetPosition(c);
                }
            }
            next = 1;
        }
        image->SetColor({1, 1, 1, next});
        if (cam) {
            dl::Vec3 c = cam->transform.Position();
            c.z += camMove;
            cam->transform.SetPosition(c);
        }
        return;
    }

    const float next = a - alphaSpeed * 60 * dt;
    image->SetColor({1, 1, 1, std::max(next, 0.0f)});
    if (cam) {
        dl::Vec3 target = cam->transform.Position();
        if (CameraControl* follow = camControl.Get())
            if (dl::SceneObject* car = follow->Car.Get()) target = car->transform.Position() + follow->offset;
        const float z = cam->transform.Position().z;
        // x and y snap to the target while z keeps nine tenths of its gap: from 50 toward 100 it
        // goes to 55. Without a car the target is the camera's own position, so it stays put.
        cam->transform.SetPosition({target.x, target.y, target.z - 0.9f * (target.z - z)});
    }
    if (next < 0) {
        if (CameraControl* follow = camControl.Get()) follow->pauseFollowing = false;
        destroyed = true;
    }
}
