/*
 * Copies the component's light and sky settings onto whichever of the main light and main camera
 * exist at that moment.
 */
#include "game/level/PlaceLighting.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

void PlaceLighting::Apply() {
    dl::Light* light = dl::Light::Main();
    dl::Camera* camera = dl::Camera::Main();
    if (light) {
        light->color = lightColor;
        light->intensity = lightIntensity;
        light->ambientColor = ambientColor;
        light->GetTransform().SetRotation(dl::Quat::Euler(lightRotation));
    }
    if (camera) camera->backgroundColor = skyColor;
    // One missing target keeps this false, so FrameStep repeats the whole copy.
    applied_ = light && camera;
}
