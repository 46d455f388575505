// The small helpers of the result screens: EnableStar and DelayedVisibleOnEnable.
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/ui/DelayedVisibleOnEnable.h"
#include "game/ui/EnableStar.h"

namespace {
constexpr float kGlideSeconds = 0.5f;
}

void EnableStar::FrameStep() {
    dl::SceneObject* star = filledStar.Get();
    GameData* game = GameData::data;
    if (!star || !game) return;
    // At upgrade status 2 the stars with index 1 and 2 are filled and index 3 is not.
    const bool filled = game->currentCarUpgradeStatus >= thisStarIndex;
    if (star->ActiveSelf() != filled) star->SetActive(filled);
}

void DelayedVisibleOnEnable::OnEnabled() {
    runningTime = 0;
    hasLaunchedGlide = false;
    hasMovedUp = false;
    // Read anew at each enabling, so the object must already stand in its proper place.
    OriginalPos = GetTransform().Position();
}

void DelayedVisibleOnEnable::FrameStep() {
    runningTime += GetWorld().DeltaTime();
    dl::Transform& t = GetTransform();
    const dl::Vec3 lifted = OriginalPos + dl::Vec3{0, static_cast<float>(dl::Input::Get().ScreenHeight()), 0};
    // The lift is repeated here so the glide starts from above even when the first frame is longer
    // than the delay and the branch below never ran.
    if (runningTime > delayTime && !hasLaunchedGlide) {
        hasLaunchedGlide = true;
        t.SetPosition(lifted);
        dl::Services::Tweens().MoveTo(&Object(), OriginalPos, kGlideSeconds, dl::Ease::QuadOut);
    } else if (runningTime < delayTime && !hasMovedUp) {
        hasMovedUp = true;
        t.SetPosition(lifted);
    }
}

void DelayedVisibleOnEnable::OnDisabled() {
    if (hasMovedUp) {
        // Stopped before the position is restored, or the glide could move the object again; the
        // next OnEnabled would then take a halfway point for its place.
        dl::Services::Tweens().StopAll(&Object());
        GetTransform().SetPosition(OriginalPos);
    }
    hasMovedUp = false;
}
