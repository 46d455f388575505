/*
 * Puts a fresh instance of the player's car on a ground that follows it, lends it the camera, and
 * hands the game back at the end. Begin creates a holder object and has Build fill it; the car and
 * the overlay are its children, so they go when it is destroyed. From then on FrameStep turns
 * pointer and stick state into presses and releases on the drift controller, and sounds, smoke and
 * ground follow from that. Restore gives back the camera and the objects set aside, and takes
 * effect once, whichever caller comes first.
 */
#include "game/freedrive/FreeDriveMode.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundController.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/car/ControlCarDrift.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"
#include "game/tutorial/TutorialScript.h"

namespace {
// Tyre smoke shows once the body is swung out this far.
constexpr float kSmokeFromDriftAngle = 8;

// Set after Build has succeeded, so Active does not hand out a half-built mode.
dl::Ref<FreeDriveMode> running;

// Waits for GameData's loading sequence to finish, then starts free driving.
class FreeDriveLauncher : public dl::Component {
public:
    // Polls each frame until the game exists, has started and has no sequence running. It makes
    // one attempt: the launcher goes away even when Begin returns null.
    void FrameStep() override {
        GameData* game = GameData::data;
        if (!game || !game->Started() || game->RunningSequenceCount() > 0) return;
        FreeDriveMode::Begin(GetWorld());
        GetWorld().Destroy(&Object());
    }
};

// Walks the whole tree below the object, testing the tag at each level, so emitters nested under
// wheels or body parts are found too.
void CollectSmokers(dl::SceneObject& o, std::vector<dl::ParticleSystem*>& out) {
    if (o.CompareTag("tiresmoke"))
        if (auto* p = o.GetComponent<dl::ParticleSystem>()) out.push_back(p);
    for (dl::SceneObject* child : o.Children()) CollectSmokers(*child, out);
}

// Null without a game or a sound controller; callers test the result, so free driving also runs
// silently.
SoundController* Sounds() {
    GameData* game = GameData::data;
    return game ? game->SoundController.Get() : nullptr;
}
}  // namespace

FreeDriveMode* FreeDriveMode::Active() { return running.Get(); }

ControlCarDrift* FreeDriveMode::Drift() const { return drift_.Get(); }

FreeDriveMode* FreeDriveMode::Begin(dl::World& world) {
    if (FreeDriveMode* mode = Active()) return mode;
    if (!GameData::data) {
        dl::Log::Error("Free driving needs the game scene: no GameData");
        return nullptr;
    }
    dl::SceneObject* holder = world.CreateObject("FreeDrive");
    auto* mode = holder->AddComponent<FreeDriveMode>();
    if (!mode->Build()) {
        // Build may fail after it has put objects aside, so they are brought back before the
        // holder goes.
        mode->Restore();
        world.Destroy(holder);
        return nullptr;
    }
    running = mode;
    dl::Log::Info("Free driving started");
    return mode;
}

// Restore runs while the mode is still intact. The destruction that follows calls it again through
// OnDestroyed, where restored_ makes it do nothing.
void FreeDriveMode::End() {
    FreeDriveMode* mode = Active();
    if (!mode) return;
    mode->Restore();
    running.Reset();
    mode->GetWorld().Destroy(&mode->Object());
    dl::Log::Info("Free driving ended");
}

void FreeDriveMode::BeginWhenLoaded(dl::World& world) {
    dl::SceneObject* launcher = world.CreateObject("FreeDriveLauncher");
    // Keeps the launcher polling if the scene is replaced while it waits.
    launcher->SetSurvivesSceneChange(true);
    launcher->AddComponent<FreeDriveLauncher>();
}

bool FreeDriveMode::Build() {
    GameData& game = *GameData::data;
    dl::World& world = GetWorld();
    const int index = game.currentCarIndex;
    const dl::Template* carTemplate =
        index >= 0 && index < static_cast<int>(game.carTemplates.size()) ? game.carTemplates[index].Get() : nullptr;
    const dl::Template* tile = world.Templates().Load(kGroundTile);
    // Both templates are checked before anything is put aside, so this failure leaves the level
    // untouched.
    if (!carTemplate || !tile) {
        dl::Log::Error("Free driving cannot start: no template for car " + std::to_string(index) + " or the ground");
        return false;
    }

    // Set aside what would otherwise react to the keys: the level's car would start
    // play, a tutorial would count the drifts, and the screens would show over it.
    PutAside(game.currentCar.Get());
    PutAside(game.uiCanvas.Get());
    if (TutorialScript* tutorial = world.FindComponent<TutorialScript>()) PutAside(&tutorial->Object());

    dl::SceneObject* car = world.Instantiate(*carTemplate, kStart, dl::Quat::Identity(), &Object());
    if (!car) return false;
    car->SetTag("Untagged");  // never taken for a start marker
    car_ = car;
    std::vector<dl::Ref<dl::SceneObject>> wheels;
    dl::Ref<dl::SceneObject> body;
    if (auto* controller = car->GetComponent<CarController3>()) {
        // The car's usual controller is switched off so that it does not drive against
        // ControlCarDrift; it still applies the upgrade level and supplies the wheels and body. A
        // car without one leaves both empty.
        controller->SetEnabled(false);
        controller->SetCarUpgrade(game.currentCarUpgradeStatus);
        wheels = controller->Wheels;
        body = controller->CarBody;
    }
    auto* drift = car->AddComponent<ControlCarDrift>();
    drift->carbody = body;
    // Copies at most kMaxWheels; the min also keeps the end iterator inside a shorter list.
    drift->Wheels.assign(wheels.begin(), wheels.begin() + std::min<size_t>(wheels.size(), ControlCarDrift::kMaxWheels));
    drift_ = drift;

    std::vector<dl::ParticleSystem*> smoke;
    CollectSmokers(*car, smoke);
    for (dl::ParticleSystem* p : smoke) {
        // The designed rate has to be read before it is zeroed, or the smoke could not be turned
        // back up later.
        smokers_.push_back({p, p->emissionRate});
        p->SetEmissionRate(0);
    }

    ground_.Configure(tile, &Object(), kTileWidth, kCellsEachSide);
    ground_.UpdateEndlessGround(kStart);
    world.Instantiate(kOverlay, {}, dl::Quat::Identity(), &Object());

    if (dl::SceneObject* camera = world.FindWithTag("MainCamera"))
        if (auto* follow = camera->GetComponent<CameraControl>()) {
            // Remembered before it is overwritten, since Restore points the camera back at this
            // car.
            cameraCarBefore_ = follow->Car;
            follow->Car = car;
            follow->velocity = {};
            // Straight to the new car rather than a glide across the map.
            camera->transform.SetPosition(kStart + follow->offset);
        }
    if (SkidMarks* marks = SkidMarks::Instance) marks->ClearAllSkidmarks();
    if (SoundController* sound = Sounds()) sound->PlayEngineLowGasSound(0);
    return true;
}

void FreeDriveMode::PutAside(dl::SceneObject* object) {
    if (!object) return;
    setAside_.push_back({object, object->ActiveSelf()});
    object->SetActive(false);
}

// Reached from End, from a failed Begin and from OnDestroyed. The last can come while the world or
// the game is being torn down, so each of them is looked up anew and tested.
void FreeDriveMode::Restore() {
    if (restored_) return;
    restored_ = true;
    if (SoundController* sound = Sounds()) {
        // Either the drifting or the idling set of sounds may be playing, so all three are
        // stopped.
        sound->StopSkidSound();
        sound->StopEngineSound(0);
        sound->StopEngineLowGasSound(0);
    }
    if (SkidMarks* marks = SkidMarks::Instance) marks->ClearAllSkidmarks();
    dl::World* world = dl::World::CurrentOrNull();
    // The camera is given back only if it still follows the free-drive car; a target set by
    // someone else in the meantime is kept.
    if (dl::SceneObject* camera = world ? world->FindWithTag("MainCamera") : nullptr)
        if (auto* follow = camera->GetComponent<CameraControl>(); follow && follow->Car == car_.Get()) {
            follow->Car = cameraCarBefore_;
            follow->velocity = {};
            if (dl::SceneObject* back = cameraCarBefore_.Get())
                camera->transform.SetPosition(back->transform.Position() + follow->offset);
        }
    if (GameData* game = GameData::data) {
        game->isPressingLeft = false;
        game->isPressingRight = false;
    }
    // Newest first, so an object put aside twice ends in its first state: recorded as active, then
    // as inactive, it is set inactive and finally active.
    for (auto it = setAside_.rbegin(); it != setAside_.rend(); ++it)
        if (dl::SceneObject* o = it->object.Get()) o->SetActive(it->wasActive);
    setAside_.clear();
}

void FreeDriveMode::FrameStep() {
    const dl::Input& input = dl::Input::Get();
    if (input.ActionWentDown(dl::Action::Back)) {
        End();
        // Going on would feed the controller and could set GameData's steering flags again just
        // after Restore cleared them.
        return;
    }
    SteerFromPointerAndGamepad();
    FollowSteeringWithSounds();
    if (dl::SceneObject* car = car_.Get()) ground_.UpdateEndlessGround(car->transform.Position());
}

// Compares this frame's left and right with the last ones fed and passes on only the changes. A
// finger sliding from the left half to the right within one frame gives PressRight, then
// ReleaseLeft, so the controller sees no gap between them.
void FreeDriveMode::SteerFromPointerAndGamepad() {
    ControlCarDrift* drift = drift_.Get();
    if (!drift) return;
    // A press on the BACK button is the button's, wherever it moves afterwards.
    // The drift keys and pad buttons reach the drift controller directly (ControlCarDrift):
    // fed here as well they would press it twice.
    const SteeringSampler::Sample sample = sampler_.Take(gamepadThreshold);
    // Pointer and stick share one state per side, so changing from one to the other without a
    // pause is no new press.
    const bool left = sample.pointerLeft || sample.stickLeft, right = sample.pointerRight || sample.stickRight;
    // Fed as the keys are: presses first, then releases.
    if (left && !left_)
        drift->PressLeft();
    else if (right && !right_)
        drift->PressRight();
    if (!left && left_)
        drift->ReleaseLeft();
    else if (!right && right_)
        drift->ReleaseRight();
    left_ = left;
    right_ = right;
    // The car's flames follow GameData's steering flags; nothing else reads them meanwhile.
    if (GameData* game = GameData::data) {
        game->isPressingLeft = left;
        game->isPressingRight = right;
    }
}

void FreeDriveMode::FollowSteeringWithSounds() {
    ControlCarDrift* drift = drift_.Get();
    if (!drift) return;
    const bool drifting = drift->pressingLeft || drift->pressingRight;
    // Sounds are touched only when drifting starts or stops; otherwise they would be started again
    // every frame. Changing sides without letting go counts as one drift.
    if (drifting != drifting_) {
        drifting_ = drifting;
        if (SoundController* sound = Sounds()) {
            if (drifting) {
                sound->PlaySkidSound();
                sound->PlayEngineSound(0);
            } else {
                sound->StopSkidSound();
                sound->PlayEngineLowGasSound(0);
            }
        }
    }
    // Smoke goes by the body's angle, not by the steering, so it lasts after a release until the
    // car has straightened: -9 degrees smokes, 8 exactly does not.
    const bool smoking = std::fabs(drift->currentDriftAngle) > kSmokeFromDriftAngle;
    for (const Smoker& s : smokers_)
        if (dl::ParticleSystem* p = s.system.Get()) p->SetEmissionRate(smoking ? s.rate : 0);
}
