/*
 * Binds string names to C++ component types and to pointers to their members, so that data can
 * name a type and fill its fields. RegisterCarComponents is the way in: it runs the Register
 * methods of three components, which bind their own fields, and binds five more types in place.
 * CarController3's binding is kept here, apart from the driving code. No component is built and no
 * value is set by this code: a member holds its in-class initial value, such as 15 for MaxSpeed,
 * until something writes it.
 */
#include "game/car/CarRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Image.h"
#include "game/car/CameraControl.h"
#include "game/car/CarCollider.h"
#include "game/car/CarController3.h"
#include "game/car/CrashEffect.h"
#include "game/car/DriftGuide.h"
#include "game/car/DriftGuideSetting.h"
#include "game/car/FlameEffect.h"
#include "game/car/FlyByEffect.h"
#include "game/effects/SkidMarks.h"

// Static because it deals only in pointers to members and needs no car. A new tunable needs a line
// here as well as its declaration in the class.
void CarController3::Register() {
    using C = CarController3;
    // Each string is a key separate from the C++ name: renaming a member leaves its key alone,
    // while changing a string, even just the spelling of AcclerationTimeToMaxSpeed or
    // InitDriftingLenghtInSeconds, changes the key that data must use. Driving state such as
    // mSpeed, angle and driftCircleCenter is not bound, nor are TireSmokers and MonsterWheels.
    dl::ComponentRegistry::Register<C>("CarController3")
        .Field("Wheels", &C::Wheels)
        .Field("FrontWheels", &C::FrontWheels)
        .Field("CarBody", &C::CarBody)
        .Field("MaxSpeed", &C::MaxSpeed)
        .Field("AcclerationTimeToMaxSpeed", &C::AcclerationTimeToMaxSpeed)
        .Field("SpeedFactorAfterDrift", &C::SpeedFactorAfterDrift)
        .Field("MaxAngle", &C::MaxAngle)
        .Field("RotatingSpeed", &C::RotatingSpeed)
        .Field("TurningSpeed", &C::TurningSpeed)
        .Field("StraighteningSpeed", &C::StraighteningSpeed)
        .Field("MinRadius", &C::MinRadius)
        .Field("MaxRadius", &C::MaxRadius)
        .Field("DrawDebug", &C::DrawDebug)
        .Field("upgradeFocusEffectTemplate", &C::upgradeFocusEffectTemplate)
        .Field("upgradedDoneEffectTemplate", &C::upgradedDoneEffectTemplate)
        .Field("upgradedSmokeEffectTemplate", &C::upgradedSmokeEffectTemplate)
        .Field("MaxBodyTilt", &C::MaxBodyTilt)
        .Field("InitDriftingLenghtInSeconds", &C::InitDriftingLenghtInSeconds)
        .Field("InitDriftingRadius", &C::InitDriftingRadius)
        .Field("InitDriftingEnabled", &C::InitDriftingEnabled)
        .Field("InitDriftInitialSpeed", &C::InitDriftInitialSpeed)
        .Field("OppositeFactor", &C::OppositeFactor)
        .Field("myCarIndex", &C::myCarIndex)
        .Field("carFire", &C::carFire)
        .Field("upgradeLevels", &C::upgradeLevels)
        .Field("MinAngleRequiredToDrift", &C::MinAngleRequiredToDrift)
        .Field("RadiusBoost", &C::RadiusBoost)
        .Field("CarBodyTiltRate", &C::CarBodyTiltRate)
        .Field("frontWheelAngleChangeSpeed", &C::frontWheelAngleChangeSpeed)
        .Field("frontWheelAngleMax", &C::frontWheelAngleMax)
        .Field("TimeToMoveAfterSuccess", &C::TimeToMoveAfterSuccess)
        .Field("amIGalleryCar", &C::amIGalleryCar)
        .Field("tee", &C::tee)
        .Field("BetterSkidmarkTest", &C::BetterSkidmarkTest)
        .Field("SkidmarkLerpingSpeed", &C::SkidmarkLerpingSpeed);
}

void RegisterCarComponents() {
    CarController3::Register();
    DriftGuide::Register();
    DriftGuideSetting::Register();
    dl::ComponentRegistry::Register<CarCollider>("CarCollider").Field("carController", &CarCollider::carController);
    using Cam = CameraControl;
    // Offset and smoothing each come in two versions, a plain one and one for the celebration,
    // bound under separate keys.
    dl::ComponentRegistry::Register<Cam>("CameraControl")
        .Field("Car", &Cam::Car)
        .Field("offset", &Cam::offset)
        .Field("celebrationOffset", &Cam::celebrationOffset)
        .Field("SmoothingFactor", &Cam::SmoothingFactor)
        .Field("SmoothingFactorCelebration", &Cam::SmoothingFactorCelebration)
        .Field("pauseFollowing", &Cam::pauseFollowing)
        .Field("isGarageCamera", &Cam::isGarageCamera)
        .Field("carOnScreen", &Cam::carOnScreen);
    // An empty crashEffect name is valid: CrashEffect::FrameStep still records the wreck but
    // places nothing. The private watched_ and wrecked_ are run-time state and stay unbound.
    dl::ComponentRegistry::Register<CrashEffect>("CrashEffect").Field("crashEffect", &CrashEffect::crashEffect);
    dl::ComponentRegistry::Register<FlameEffect>("FlameEffect")
        .Field("ExhaustPipeFlames", &FlameEffect::ExhaustPipeFlames)
        .Field("EngineFlames", &FlameEffect::EngineFlames)
        .Field("fullExhaustEmissionRate", &FlameEffect::fullExhaustEmissionRate)
        .Field("fullEngineEmissionRate", &FlameEffect::fullEngineEmissionRate);
    dl::ComponentRegistry::Register<FlyByEffect>("FlyByEffect")
        .Field("flyByImage", &FlyByEffect::flyByImage)
        .Field("timeOfFullyVisible", &FlyByEffect::timeOfFullyVisible)
        .Field("moveSpeed", &FlyByEffect::moveSpeed)
        .Field("alphaSpeed", &FlyByEffect::alphaSpeed)
        .Field("camSpeed", &FlyByEffect::camSpeed);
}
