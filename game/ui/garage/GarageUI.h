// The garage screen's root component: shown by the screen controller in state
// Garage. Showing it moves the main camera to the garage marker, puts the selected
// preview car on the turning stand and draws locked cars black; hiding it stores an
// owned selection, drops a locked one and swaps the driving car. Buying runs as a
// roulette over the locked cars' buttons (eight shrinking waits) before the
// purchase, which ends on a reveal of the car won (its name over the stand, the car
// swelling on it, its button scrolled into view); hiding the screen during the
// roulette cancels it and buys nothing.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace dl {
class Camera;
}
class CameraControl;
class CarPreviewBtn;

class GarageUI : public dl::Component {
public:
    // Designer fields. The camera marker and the stand live in the game scene, outside
    // the screen's template: when not set they are found by these names on showing.
    dl::Ref<dl::SceneObject> cameraposition;
    dl::Ref<dl::SceneObject> carStandingBase;
    dl::Ref<dl::SceneObject> monsterCarsLockedText;
    // Shown for `revealSeconds` once a car is bought; its text (if any) names the car.
    dl::Ref<dl::SceneObject> newCarReveal;
    float revealSeconds = 2.5f;
    int previewCarIndex = 0;
    dl::Ref<CameraControl> camScript;
    dl::Ref<dl::Camera> camMain;
    std::vector<dl::Ref<dl::SceneObject>> theButtons;
    std::vector<dl::Ref<CarPreviewBtn>> carPreviewScripts;
    int randomBtnIndex = 0;
    // Degrees per second the stand turns the car while the garage is up.
    float standTurnSpeed = 24;

    static constexpr const char* kCameraMarkerName = "GarageCameraPosition";
    static constexpr const char* kStandName = "CarStandingBase";
    static constexpr int kRouletteSteps = 8;
    static constexpr float kRouletteFirstWait = 0.2f;
    static constexpr float kRouletteShrink = 0.9f;

    // Bound to the garage's buttons (GarageUI.NAME).
    void SelectCarPreview(int index);
    void UnlockRandomCar();
    void StartRoulette();
    void WatchAdForCoins();
    void RefreshButtons();
    void UnlockForReal();

    bool RouletteRunning() const { return rouletteRunning_; }
    // "NEW CAR! No. 7" for car index 6.
    static std::string RevealText(int index);

    void Wake() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void FrameStep() override;

private:
    dl::Sequence Roulette(float firstWait);
    dl::Sequence Reveal(int index);
    void MoveHighlight();
    void SetButtonAlpha(int index, float alpha);
    void FindSceneParts();
    void HideMonsterNoteIfEarned();

    bool rouletteRunning_ = false;
};
