// The transition between two stages: a full-screen image slides leftwards across
// the screen (wrapping to the right edge) while it fades in, holds and fades out,
// and the main camera rushes forward, jumps behind its start and glides back to
// the car. Starts each time its object is activated (the stage-complete screen
// does that); `destroyed` tells that screen it has finished. Rates are per
// 1/60 s times 60 times the frame time, as the screen expects. Hidden before it has
// finished (the player leaves the stage screen mid-way), it gives the camera back to
// the chase camera at once.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {
class Image;
}
class CameraControl;

class FlyByEffect : public dl::Component {
public:
    dl::Ref<dl::Image> flyByImage;   // the sliding image; without it the effect does nothing
    float timeOfFullyVisible = 1;    // seconds at full opacity
    bool goingUp = true;             // fading in or holding; false while fading out
    float moveSpeed = 20;            // moveSpeed × 60 pixels per second, leftwards
    float alphaSpeed = 0.01f;        // alphaSpeed × 60 opacity per second
    float timeBeenFully = 0;
    dl::Ref<dl::SceneObject> cameraObj;  // the main camera's object
    dl::Ref<CameraControl> camControl;   // may be absent
    float camMove = 0;                   // the camera's forward step this frame
    dl::Vec3 origCamPos;
    float camSpeed = 0.3f;               // growth of camMove: camSpeed × 60 per second
    bool destroyed = false;              // finished; set once the image has faded out

    void OnEnabled() override;
    void OnDisabled() override;
    void FrameStep() override;
};
