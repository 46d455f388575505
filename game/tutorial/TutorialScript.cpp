/*
 * Runs the tutorial as a forward-only state machine driven by the frame step. Set-up is tried at
 * the start and again each frame until the car, the tile template and the required hints are
 * found. After that a frame moves the ground, writes the steering flags in GameData, advances the
 * current step by its timer and refreshes the hints, in that order. The camera offset is changed
 * once at set-up and put back on destruction.
 */
#include "game/tutorial/TutorialScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/audio/SoundController.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/tutorial/TutorialHints.h"
#include "game/ui/UIHandler.h"

namespace {
// Ignores an unset reference and acts only on a change, so UpdateUI can call it every frame
// without switching objects again.
void Show(const dl::Ref<dl::SceneObject>& object, bool shown) {
    if (dl::SceneObject* o = object.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

void TutorialScript::TakeMissingHintsFromOverlay() {
    // With every hint already set, the search through the world is skipped.
    const bool complete = TutorialDoneTextTEMPPI && ProgressBarFillImage && TurningLeftImage && TurningRightImage &&
                          ProgressBar && TutorialInfoTextObject1 && TutorialInfoTextObject2 && OKButton;
    if (complete) return;
    const TutorialHints* hints = GetWorld().FindComponent<TutorialHints>();
    if (!hints) return;
    // A reference set on the tutorial itself wins; the overlay fills only the gaps.
    auto take = [](auto& mine, const auto& theirs) {
        if (!mine) mine = theirs;
    };
    take(TutorialDoneTextTEMPPI, hints->TutorialDoneTextTEMPPI);
    take(ProgressBarFillImage, hints->ProgressBarFillImage);
    take(TurningLeftImage, hints->TurningLeftImage);
    take(TurningRightImage, hints->TurningRightImage);
    take(ProgressBar, hints->ProgressBar);
    take(TutorialInfoTextObject1, hints->TutorialInfoTextObject1);
    take(TutorialInfoTextObject2, hints->TutorialInfoTextObject2);
    take(OKButton, hints->OKButton);
}

// May run many times, so what comes before the check below must be repeatable. The car is looked
// up afresh on each try, since it may not exist yet on the first.
void TutorialScript::SetUp() {
    GameData* game = GameData::data;
    dl::SceneObject* car = game ? game->currentCar.Get() : nullptr;
    Player = car;
    carScript = car ? car->GetComponent<CarController3>() : nullptr;
    TakeMissingHintsFromOverlay();
    const dl::Template* tile = RepeatableGroundTemplate.Get();
    // The texts and the OK button are not required: the code that uses them skips null ones.
    if (!carScript || !tile || !TurningLeftImage || !TurningRightImage || !ProgressBar || !ProgressBarFillImage) return;
    // Tiles go under the tutorial, so that they leave with it.
    ground.Configure(tile, &Object(), TileWidth, NumberOfTileElementsInOneDirection);
    everythingSet = true;
    MoveCameraCloser();
}

void TutorialScript::MoveCameraCloser() {
    CameraControl* camera = GetWorld().FindComponent<CameraControl>();
    // A camera already held is not scaled again: a second pass at 0.5 would leave a quarter of the
    // offset and save the halved one as the original. The negated test also turns away NaN.
    if (!camera || camera_ || !(CameraDistanceScale > 0)) return;
    camera_ = camera;
    cameraOffset_ = camera->offset;
    camera->offset = cameraOffset_ * CameraDistanceScale;
}

void TutorialScript::RestoreCamera() {
    // Does nothing when no camera was taken or it is already gone.
    if (CameraControl* camera = camera_.Get()) camera->offset = cameraOffset_;
    camera_.Reset();
}

void TutorialScript::FrameStep() {
    GameData* game = GameData::data;
    // Tested before set-up, so a tutorial that never found its references is removed as well.
    // Destroying the object also brings the camera back through OnDestroyed.
    if (game && game->currentLevel >= 0) {
        // A level has been built in the tutorial's place: the tutorial is over for good.
        GetWorld().Destroy(&Object());
        // Going on would reach ListenTouch, which clears the steering flags the level now relies
        // on.
        return;
    }
    if (!everythingSet) {
        SetUp();
        return;
    }
    if (dl::SceneObject* player = Player.Get()) ground.UpdateEndlessGround(player->transform.Position());
    // The first run's consent notice comes first: the tutorial waits until it is read.
    if (const UIHandler* screens = UIHandler::Instance; screens && screens->ConsentNoticeUp()) {
        // ListenTouch is skipped here, so a side held when the notice came up would otherwise stay
        // pressed. The step timer stands still too, while the ground above keeps following the
        // car.
        if (game) game->isPressingLeft = game->isPressingRight = false;
        return;
    }
    ListenTouch();
    UpdateTutorial(GetWorld().DeltaTime());
}

void TutorialScript::ListenTouch() {
    GameData* game = GameData::data;
    if (!game) return;
    // Cleared before the completion test, so that after the last step the flags stay false instead
    // of keeping the final press.
    game->isPressingLeft = false;
    game->isPressingRight = false;
    if (TutorialStatus == TutorialState::TutorialComplete) return;
    // A press that began on a button (the pause button, a dialog) never steers. A
    // touch steers alone; without one the drift keys, pad buttons and the stick stand in for it.
    const SteeringSampler::Sample sample = sampler_.Take(gamepadThreshold);
    const bool touch = sample.PointerSteers();
    game->isPressingLeft = touch ? sample.pointerLeft : sample.HandLeft();
    game->isPressingRight = touch ? sample.pointerRight : sample.HandRight();
}

void TutorialScript::UpdateTutorial(float dt) {
    GameData* game = GameData::data;
    switch (TutorialStatus) {
        case TutorialState::TutorialStarted:
            tutorialStateTimer += dt;
            if (tutorialStateTimer >= TimeBeforeShowStartDrifting) {
                TutorialStatus = TutorialState::ShowTurnLeft;
                tutorialStateTimer = 0;
            }
            break;
        case TutorialState::ShowTurnLeft:
            // This step watches the steering input itself.
            if (game && game->IsTurningLeft()) {
                // The hold must be unbroken: with the default of 2 s, letting go after 1.9 s
                // starts again from 0.
                tutorialStateTimer += dt;
                if (tutorialStateTimer >= MinTimeRequiredToDrift) {
                    TutorialStatus = TutorialState::ShowTurnRight;
                    tutorialStateTimer = 0;
                    if (dl::SceneObject* bar = ProgressBar.Get())
                        if (auto* rect = bar->GetComponent<dl::UiRect>()) {
                            // Mirrors the bar to the other side for the right turn, for example
                            // from x = -300 to x = 300. The step is left for good here, so this
                            // happens once.
                            const dl::Vec2 p = rect->anchoredPosition;
                            rect->SetAnchoredPosition({-p.x, p.y});
                        }
                }
            } else {
                tutorialStateTimer = 0;
            }
            break;
        case TutorialState::ShowTurnRight: {
            // This one the input state the car has taken over.
            const CarController3* car = carScript.Get();
            if (car && car->CurrentInputState() == InputState::TurningRight) {
                tutorialStateTimer += dt;
                if (tutorialStateTimer >= MinTimeRequiredToDrift) Complete();
            } else {
                tutorialStateTimer = 0;
            }
            break;
        }
        case TutorialState::TutorialComplete:
            break;
    }
    // Comes after the switch, so a step change shows in the same frame.
    UpdateUI();
}

// Reached only from ShowTurnRight, which it leaves at once, so the text, the log line and the
// sounds happen a single time.
void TutorialScript::Complete() {
    TutorialStatus = TutorialState::TutorialComplete;
    tutorialStateTimer = 0;
    if (dl::Text* text = TutorialDoneTextTEMPPI.Get()) text->SetText(kDoneText);
    dl::Log::Info("Tutorial completed");
    GameData* game = GameData::data;
    if (!game) return;
    // Stored directly: no listener is told, the screens stay as they are.
    game->gameState = GameState::Success;
    if (SoundController* sound = game->SoundController.Get()) {
        sound->StopEngineSound(0);
        sound->StopEngineLowGasSound(0);
        sound->StopSkidSound();
        sound->PlayEngineIdleSound(0);
    }
}

void TutorialScript::UpdateUI() {
    const TutorialState s = TutorialStatus;
    const bool left = s == TutorialState::ShowTurnLeft;
    const bool right = s == TutorialState::ShowTurnRight;
    Show(TurningLeftImage, left);
    Show(TurningRightImage, right);
    Show(ProgressBar, left || right);
    Show(TutorialInfoTextObject1, s == TutorialState::TutorialStarted);
    Show(TutorialInfoTextObject2, s == TutorialState::TutorialStarted || s == TutorialState::TutorialComplete);
    Show(OKButton, s == TutorialState::TutorialComplete);
    // Half a second held out of 2 s fills a quarter. On the change to the right turn the timer is
    // already 0, so the bar starts empty.
    if (left || right)
        if (dl::Image* fill = ProgressBarFillImage.Get())
            fill->SetFillAmount(dl::Clamp01(tutorialStateTimer / MinTimeRequiredToDrift));
}
