#include "game/car/CrashEffect.h"

#include "engine/core/World.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"

void CrashEffect::FrameStep() {
    GameData* game = GameData::data;
    dl::SceneObject* car = game ? game->currentCar.Get() : nullptr;
    if (!car) return;
    CarController3* controller = car->GetComponent<CarController3>();
    if (!controller) return;
    // A new car (a restart, the next stage) starts whole.
    if (watched_.Get() != car) {
        watched_ = car;
        wrecked_ = controller->carDestructionAlreadyHandled;
        return;
    }
    // A car made whole again in place is watched afresh.
    if (!controller->carDestructionAlreadyHandled) wrecked_ = false;
    if (wrecked_ || !controller->carDestructionAlreadyHandled) return;
    wrecked_ = true;
    if (crashEffect.empty()) return;
    dl::SceneObject* body = controller->CarBody.Get();
    const dl::Vec3 at = (body ? body->transform.Position() : car->transform.Position()) + dl::Vec3{0, 0.5f, 0};
    GetWorld().Instantiate(crashEffect, at, dl::Quat::Identity());
}
