// Free driving: the player's car (its model and upgrade level) on the tutorial's
// endless ground, driven by ControlCarDrift, far from any level. No coins, no game
// state changes: while it runs, the level's car, the screens and a running
// tutorial are put aside (deactivated) and come back as they were when it ends.
// Steered by the player's drift keys and pad buttons (through ControlCarDrift), the screen
// halves and the stick; the back keys (Esc) or the overlay's BACK
// button ends it. Started by the bound operation "FreeDrive.Start" (the main menu's
// button), ended by "FreeDrive.Stop"; `driftline --free-drive` starts it as soon as
// the game has loaded.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/SteeringSampler.h"
#include "game/tutorial/GroundGrid.h"

namespace dl {
class ParticleSystem;
class World;
}  // namespace dl
class ControlCarDrift;

class FreeDriveMode : public dl::Component {
public:
    // Far beyond the camera's reach from any level or the tutorial.
    static constexpr dl::Vec3 kStart{4000, 0, -4000};
    static constexpr const char* kGroundTile = "tutorial/GroundTile";
    static constexpr const char* kOverlay = "ui/FreeDriveOverlay";
    static constexpr float kTileWidth = 20;
    static constexpr int kCellsEachSide = 2;
    float gamepadThreshold = 0.35f;

    // The running free drive, or null.
    static FreeDriveMode* Active();
    // Starts free driving (or returns the one running); null with an error logged
    // when there is no game to take the car from.
    static FreeDriveMode* Begin(dl::World& world);
    // Ends it and puts back what it had set aside; nothing when none runs.
    static void End();
    // Starts it once GameData has finished loading (the command line).
    static void BeginWhenLoaded(dl::World& world);

    dl::SceneObject* Car() const { return car_.Get(); }
    ControlCarDrift* Drift() const;
    const GroundGrid& Ground() const { return ground_; }

    void FrameStep() override;
    void OnDestroyed() override { Restore(); }

private:
    struct SetAside {
        dl::Ref<dl::SceneObject> object;
        bool wasActive = false;
    };
    struct Smoker {
        dl::Ref<dl::ParticleSystem> system;
        float rate = 0;
    };
    bool Build();
    void PutAside(dl::SceneObject* object);
    void Restore();
    void SteerFromPointerAndGamepad();
    void FollowSteeringWithSounds();

    dl::Ref<dl::SceneObject> car_;
    dl::Ref<ControlCarDrift> drift_;
    GroundGrid ground_;
    std::vector<SetAside> setAside_;
    std::vector<Smoker> smokers_;
    dl::Ref<dl::SceneObject> cameraCarBefore_;
    bool restored_ = false;
    bool left_ = false, right_ = false;  // pointer / gamepad, as last fed to the controller
    SteeringSampler sampler_;
    bool drifting_ = false;              // as the sounds last followed it
};
