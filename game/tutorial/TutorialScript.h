// The first-run tutorial, on the root of the "LevelTutorial" template: steers the
// car from raw screen touches (and the player's drift keys, pad buttons and the stick,
// which GameData also reads itself),
// keeps the endless ground around the car, and runs the four steps — a pause, a
// held left drift, a held right drift, done — with their hints, progress bar and
// texts. Completion writes Success straight into GameData (no screen is told) and
// calms the engine sound. Once the game has moved on to a level, it removes the
// tutorial (itself and its ground) so it no longer clears the steering flags.
// While it runs the chase camera comes closer (CameraDistanceScale), and goes back after.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/i18n/Translate.h"
#include "game/core/SteeringSampler.h"
#include "game/tutorial/GroundGrid.h"

namespace dl {
class Image;
class Text;
}  // namespace dl
class CameraControl;
class CarController3;

class TutorialScript : public dl::Component {
public:
    enum class TutorialState { TutorialStarted = 0, ShowTurnLeft = 1, ShowTurnRight = 2, TutorialComplete = 3 };

    // Designer fields. The hint objects may instead come from the tutorial overlay
    // of the screens (TutorialHints), which the set-up looks up while any is unset.
    dl::Ref<dl::Text> TutorialDoneTextTEMPPI;
    dl::Ref<dl::Image> ProgressBarFillImage;
    dl::TemplateRef RepeatableGroundTemplate;
    float TileWidth = 20;
    int NumberOfTileElementsInOneDirection = 2;
    dl::Ref<dl::SceneObject> Player;  // the car's transform, taken at set-up
    float MinTimeRequiredToDrift = 2;
    float TimeBeforeShowStartDrifting = 3;
    dl::Ref<dl::SceneObject> TurningLeftImage;
    dl::Ref<dl::SceneObject> TurningRightImage;
    dl::Ref<dl::SceneObject> ProgressBar;
    dl::Ref<dl::SceneObject> TutorialInfoTextObject1;
    dl::Ref<dl::SceneObject> TutorialInfoTextObject2;
    dl::Ref<dl::SceneObject> OKButton;
    // CurrentCoordinates, ActiveGroundTiles and TilePool.
    GroundGrid ground;
    TutorialState TutorialStatus = TutorialState::TutorialStarted;
    float tutorialStateTimer = 0;
    dl::Ref<CarController3> carScript;
    bool everythingSet = false;
    // Stick deflection that counts as a held side (the gamepad stands in for a touch).
    float gamepadThreshold = 0.35f;
    // The chase camera's offset is scaled by this while the tutorial runs: on the open
    // ground there is nothing to see far off, and the car is what the player watches.
    float CameraDistanceScale = 0.5f;

    static constexpr const char* kDoneText = dl::i18n::TrLater("Congratulations!\nTutorial completed!");

    // Takes the car and checks the references; sets everythingSet when all are there.
    void SetUp();
    void ListenTouch();
    void UpdateTutorial(float dt);
    void UpdateUI();

    void Start() override { SetUp(); }
    void FrameStep() override;
    void OnDestroyed() override { RestoreCamera(); }

private:
    void TakeMissingHintsFromOverlay();
    void Complete();

    void MoveCameraCloser();
    void RestoreCamera();

    SteeringSampler sampler_;
    dl::Ref<CameraControl> camera_;
    dl::Vec3 cameraOffset_{};  // the camera's own offset, given back when the tutorial goes
};
