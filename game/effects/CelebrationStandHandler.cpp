/*
 * Lifts and turns a stand a little each frame and swaps between two effect objects. Enabling it
 * again brings back the level-complete effect but leaves the lift reached, so a stand already up
 * does not rise twice.
 */
#include "game/effects/CelebrationStandHandler.h"

StandWatcher* (*StandWatcher::find)() = nullptr;

void CelebrationStandHandler::OnEnabled() {
    if (auto* e = LevelCompleteEffect.Get()) e->SetActive(true);
    if (auto* e = CarUpgradedEffect.Get()) e->SetActive(false);
}

void CelebrationStandHandler::SetCarUpgradeEffect() {
    if (auto* e = LevelCompleteEffect.Get()) e->SetActive(false);
    if (auto* e = CarUpgradedEffect.Get()) e->SetActive(true);
}

void CelebrationStandHandler::FrameStep() {
    dl::Transform& t = GetTransform();
    // Fixed steps per frame, summed in float: with 2.5 the rise takes 26 frames.
    if (currentLiftAmount < liftUp) {
        currentLiftAmount += 0.1f;
        dl::Vec3 p = t.Position();
        p.y += 0.1f;
        t.SetPosition(p);
        // True on each rising frame from half way on, so the watcher is told repeatedly until the
        // rise ends.
        if (currentLiftAmount >= liftUp * 0.5f)
            if (StandWatcher* watcher = StandWatcher::Current()) watcher->StandRisenHalfWay();
    }
    t.Rotate({0, 1, 0}, dl::Space::Self);
}
