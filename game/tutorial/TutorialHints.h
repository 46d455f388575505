// The tutorial overlay's list of its hint objects (the ui/TutorialOverlay template,
// placed among the screens): the tutorial level cannot name objects of another
// template, so TutorialScript takes what it lacks from here. The screen controller
// shows the overlay while the tutorial is due; once the game has moved on to a
// level the overlay hides itself as well, so finished hints never show over play.
// Its pause button is shown while the tutorial runs and gives way to the OK button.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {
class Image;
class Text;
}  // namespace dl

class TutorialHints : public dl::Component {
public:
    dl::Ref<dl::Text> TutorialDoneTextTEMPPI;
    dl::Ref<dl::Image> ProgressBarFillImage;
    dl::Ref<dl::SceneObject> TurningLeftImage;
    dl::Ref<dl::SceneObject> TurningRightImage;
    dl::Ref<dl::SceneObject> ProgressBar;
    dl::Ref<dl::SceneObject> TutorialInfoTextObject1;
    dl::Ref<dl::SceneObject> TutorialInfoTextObject2;
    dl::Ref<dl::SceneObject> OKButton;
    // The overlay's pause button; it gives way to the OK button once the tutorial is done.
    dl::Ref<dl::SceneObject> PauseButton;

    void FrameStep() override;
};
