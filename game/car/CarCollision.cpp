// What contacts do to the car: cones cost health, barrels set it burning, deadly
// obstacles wreck it; and the wreck itself, once per car: the body is let go to
// the physics engine, pushed up at the first contact point, and every wheel gets a
// body of its own with a small sideways push. Called by CarCollider and by burning.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/audio/SoundController.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"

namespace {

constexpr float kConeDamage = 0.05f;

void ReleaseToPhysics(dl::Rigidbody& body) {
    body.SetConstraints(dl::freeze::kNone);
    body.SetUseGravity(true);
    body.SetDrag(0.5f);
    body.SetAngularDrag(1.5f);
}

void ActivateChild(dl::SceneObject& parent, const char* name) {
    if (dl::SceneObject* child = parent.FindChild(name)) child->SetActive(true);
}

}  // namespace

void CarController3::CollideWithTag(std::string_view tag, const dl::Contact* collision) {
    GameData* game = GameData::data;
    if (!game) return;
    // A car that has won cannot be hurt.
    if (game->gameState == GameState::Success || game->gameState == GameState::StageSuccess) return;
    if (tag == "deadly") {
        game->carHealth = 0;
        DestroyCar(collision);
    } else if (tag == "explodingbarrel") {
        amIOnFire = true;
        if (dl::SceneObject* fire = carFire.Get(); fire && !fire->ActiveSelf()) fire->SetActive(true);
    } else if (tag == "cone") {
        game->carHealth -= kConeDamage;
        if (game->carHealth <= 0) {
            game->carHealth = 0;
            DestroyCar(collision);
        }
        if (::SoundController* sound = game->SoundController.Get()) sound->PlayCarhitConeSound();
    }
}

void CarController3::DestroyCar(const dl::Contact* collision) {
    if (carDestructionAlreadyHandled) return;
    carDestructionAlreadyHandled = true;

    const dl::PlatformKind platform = dl::Platform::Kind();
    if ((platform == dl::PlatformKind::Android || platform == dl::PlatformKind::IPhone) &&
        LocalDataManager::Instance().HapticOn())
        dl::Services::Haptics().HeavyImpact();
    GameData* game = GameData::data;
    if (game)
        if (::SoundController* sound = game->SoundController.Get()) sound->PlayCrashSound();

    for (const dl::Ref<dl::SceneObject>& ref : TireSmokers)
        if (dl::SceneObject* s = ref.Get()) s->SetActive(false);

    if (dl::SceneObject* body = CarBody.Get()) {
        if (dl::Rigidbody* rb = body->GetComponent<dl::Rigidbody>()) {
            ReleaseToPhysics(*rb);
            if (collision && collision->pointCount > 0)
                rb->AddForceAtPosition(dl::Vec3::Up() * 200.0f, collision->points[0].point);
        }
        ActivateChild(*body, "Smoke_FX");
        for (size_t i = 0; i < Wheels.size(); ++i) {
            dl::SceneObject* wheel = Wheels[i].Get();
            if (!wheel) continue;
            ActivateChild(*wheel, "WheelExplosion");
            dl::Rigidbody* rb = wheel->AddComponent<dl::Rigidbody>();
            wheel->AddComponent<dl::BoxCollider>();
            rb->SetMass(10);
            rb->SetContinuousCollision(true);
            ReleaseToPhysics(*rb);
            // Even wheels fall away to the left, odd ones to the right.
            rb->AddForce(i % 2 == 0 ? dl::Vec3{-1, 0, 0} : dl::Vec3{1, 0, 0});
        }
    }
    if (game) game->ChangeGameState(GameState::Failed);
}
