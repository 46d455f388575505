#include "game/autopilot/Autopilot.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiActions.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/ui/UIHandler.h"

namespace {

using Steer = DriftPredictor::Steer;

constexpr float kPlanStep = 1.0f / 30.0f;  // seconds per predicted step
constexpr int kHorizon = 120;              // predicted steps: 4 s
constexpr int kReplanFrames = 3;
constexpr float kReach = 1.2f;             // a pickup this near the car's centre is taken
constexpr float kDeadlyReach = 2.0f;       // half the car's length and a little room
constexpr float kSmallHazardReach = 1.9f;
constexpr float kSettle = 1.0f;            // seconds of straight driving before the first drift
// A pickup inside the car's tightest circle cannot be reached by circling: after this
// long without taking one the car drives out straight for a while (or, with a wall
// ahead, turns the other way) to come back at it; much longer and the stage is restarted.
constexpr int kStuckFrames = 480;
constexpr int kEscapeFrames = 72;
constexpr int kGiveUpFrames = 3600;
constexpr float kHumanLook = 1.0f / 30.0f;  // a person's looks (and decisions) a second: 30

const char* Outcome(GameState s) { return s == GameState::Success ? "won" : "lost"; }

}  // namespace

std::string Autopilot::LevelName(const GameData& game) const {
    const int level = game.currentLevel;
    if (level < 0) return "LevelTutorial";
    if (level < static_cast<int>(game.levelNames.size()) && !game.mVideoRecordingMode) return game.levelNames[level];
    const int n = static_cast<int>(game.endlessLevelTemplates.size());
    return n > 0 ? game.endlessLevelTemplates[level % n].name + " lap " + std::to_string(level / n) : "endless";
}

void Autopilot::Report(const std::string& line) {
    if (report)
        report(line);
    else
        dl::Log::Info(line);
}

bool Autopilot::Press(const char* operation) {
    return dl::UiActions::Has(operation) && dl::UiActions::Invoke(operation);
}

void Autopilot::Hold(GameData& game, bool left, bool right) {
    // Only changes are written, as the buttons do, so a player's own presses still count.
    if (left != left_) game.isPressingLeft = left_ = left;
    if (right != right_) game.isPressingRight = right_ = right;
}

void Autopilot::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    clock_ += GetWorld().DeltaTime();
    if (game->currentStage != trackedStage_ || game->currentLevel != trackedLevel_) {
        trackedStage_ = game->currentStage;
        framesWithoutPickup_ = 0;
        escapeFrames_ = 0;
    }
    if (game->currentLevel != trackedLevel_) {
        trackedLevel_ = game->currentLevel;
        levelFrames_ = 0;
        levelTries_ = 1;
        levelCoins_ = game->coins;
    }
    ++levelFrames_;
    const GameState state = game->gameState;
    if (state != lastState_) {
        if (state == GameState::Failed) {
            Report("autopilot: level " + std::to_string(game->currentLevel) + " " + LevelName(*game) + " lost stage " +
                   std::to_string(game->currentStage + 1) + " (try " + std::to_string(levelTries_) + "), " +
                   std::to_string(levelFrames_) + " frames, " + std::to_string(game->coins - levelCoins_) + " coins");
            ++levelTries_;
        } else if (state == GameState::Success && game->currentLevel >= 0) {
            Report("autopilot: level " + std::to_string(game->currentLevel) + " " + LevelName(*game) + " " +
                   Outcome(state) + " in " + std::to_string(levelTries_) + (levelTries_ == 1 ? " try, " : " tries, ") +
                   std::to_string(levelFrames_) + " frames, " + std::to_string(game->coins - levelCoins_) + " coins");
            ++levelsWon_;
        }
        lastState_ = state;
        stateFrames_ = 0;
        planAge_ = 1000;
        stageAtStateStart_ = game->currentStage;
        levelAtStateStart_ = game->currentLevel;
    }
    ++stateFrames_;
    // The data-consent notice of a first run waits for its OK, as a player reads it.
    UIHandler* ui = UIHandler::Instance;
    if (ui && ui->mGDPRDialog && ui->mGDPRDialog->ActiveInHierarchy()) {
        if (++noticeFrames_ > framesToWait / 2) {
            noticeFrames_ = 0;
            Press("UIHandler.DismissGDPRView");
        }
    } else {
        noticeFrames_ = 0;
    }
    if (Finished()) {
        Hold(*game, false, false);
        return;
    }

    switch (state) {
        case GameState::MainMenu:
        case GameState::ReadyToPlay:
            if (state == GameState::ReadyToPlay && game->ShowingTutorial()) {
                // The tutorial steers from the screen itself and clears the flags each
                // frame: a tap on its left half starts the drive, as a player's does.
                dl::Input& input = dl::Input::Get();
                const bool down = stateFrames_ % 8 < 3 && stateFrames_ > 10;
                if (down != input.PointerHeld())
                    input.SetPointer({input.ScreenWidth() * 0.25f, input.ScreenHeight() * 0.5f}, down);
                break;
            }
            // A short press readies the game and then starts the stage, as a player's tap.
            Hold(*game, stateFrames_ % 8 < 3 && stateFrames_ > 10, false);
            break;
        case GameState::Playing:
            if (game->ShowingTutorial())
                Tutorial(*game);
            else
                Drive(*game);
            break;
        case GameState::StageSuccess:
            Hold(*game, false, false);
            // The stage-complete screen moves on by itself (it may already have set up the
            // next stage and be showing its fly-by); without one, do what it does.
            if (stateFrames_ > 3 * framesToWait && game->currentStage == stageAtStateStart_) {
                game->SetNextStage();
                game->ChangeGameState(GameState::ReadyToPlay);
            }
            break;
        case GameState::Success:
            Hold(*game, false, false);
            dl::Input::Get().SetPointer(dl::Input::Get().PointerPosition(), false);
            if (stateFrames_ > framesToWait && game->currentLevel == levelAtStateStart_) {
                // The level-success screen's next-level button, or what it does.
                if (!Press("UIHandler.NextLevel")) {
                    if (game->currentLevel >= 0) game->SaveGameProgress(game->currentLevel + 1);
                    game->SetTheNextLevel();
                }
            }
            break;
        case GameState::Failed:
            Hold(*game, false, false);
            if (stateFrames_ > framesToWait && !Press("UIHandler.RestartStage")) game->RestartTheStage();
            break;
        case GameState::Garage:
            if (stateFrames_ > framesToWait) game->ChangeGameState(GameState::MainMenu);
            break;
    }
}

void Autopilot::Tutorial(GameData& game) {
    // The tutorial listens to the screen itself: hold its left half, then its right half.
    dl::Input& input = dl::Input::Get();
    const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
    const int t = stateFrames_;
    if (t < 200) {
        if (input.PointerHeld()) input.SetPointer(input.PointerPosition(), false);
    } else if (t < 360) {
        if (!input.PointerHeld()) input.SetPointer({w * 0.25f, h * 0.5f}, true);
    } else if (t < 370) {
        if (input.PointerHeld()) input.SetPointer(input.PointerPosition(), false);
    } else if (t < 560) {
        if (!input.PointerHeld()) input.SetPointer({w * 0.75f, h * 0.5f}, true);
    } else {
        if (input.PointerHeld()) input.SetPointer(input.PointerPosition(), false);
        if (t > 560 + framesToWait) game.SetTheNextLevel();  // the tutorial's OK button
    }
    (void)game;
}

void Autopilot::Drive(GameData& game) {
    CarController3* car = game.currentCar ? game.currentCar->GetComponent<CarController3>() : nullptr;
    if (!car || game.carHealth <= 0) {
        if (hands_) hands_->Reset();
        Hold(game, false, false);
        return;
    }
    // Straight on at first: a press early in a car's run is the slow first drift.
    if (car->driftTimer < kSettle) {
        current_ = Steer::None;
        if (hands_) {
            hands_->Reset();
            nextLook_ = clock_;
        }
        Hold(game, stateFrames_ < 3, false);
        return;
    }
    // The machine looks every few frames; a person thirty times a second.
    const bool look = hands_ ? clock_ + 1e-4f >= nextLook_ : ++planAge_ >= kReplanFrames;
    if (look) {
        planAge_ = 0;
        if (hands_) nextLook_ += kHumanLook * (1 + static_cast<int>((clock_ - nextLook_) / kHumanLook));
        view_.Look(GetWorld());
        if (view_.pickups.size() != pickupsLeft_) {
            pickupsLeft_ = view_.pickups.size();
            framesWithoutPickup_ = 0;
        }
        if (escapeFrames_ <= 0) current_ = Plan(PlanningStart(*car));
    }
    framesWithoutPickup_ += 1;
    if (escapeFrames_ > 0) {
        --escapeFrames_;
    } else if (framesWithoutPickup_ >= kGiveUpFrames) {
        Report("autopilot: level " + std::to_string(game.currentLevel) + " " + LevelName(game) + " restarts stage " +
               std::to_string(game.currentStage + 1) + " (no way to the last pickups found)");
        ++levelTries_;
        framesWithoutPickup_ = 0;
        game.RestartTheStage();
        return;
    } else if (framesWithoutPickup_ % kStuckFrames == 0) {
        // Out straight if that is safe, else round the other way; never into a wall.
        const Steer other = current_ == Steer::Left ? Steer::Right : Steer::Left;
        for (Steer escape : {Steer::None, other}) {
            DriftPredictor p = PlanningStart(*car);
            bool clear = true;
            // The escape itself (predicted steps are two frames) and two seconds on.
            const int escapeSteps = kEscapeFrames / 2;
            for (int i = 0; i < escapeSteps + 60 && clear; ++i) {
                p.Step(i < escapeSteps ? escape : Steer::None, kPlanStep);
                for (const GroundBox& b : view_.deadly) clear = clear && b.Distance(p.position.x, p.position.z) >= 2 * kDeadlyReach;
            }
            if (clear) {
                current_ = escape;
                escapeFrames_ = kEscapeFrames;
                break;
            }
        }
    }
    if (!hands_) {
        Hold(game, current_ == Steer::Left, current_ == Steer::Right);
        return;
    }
    if (look) hands_->Decide(clock_, current_);
    bool left = false, right = false;
    hands_->Held(clock_, GetWorld().DeltaTime(), left, right);
    Hold(game, left, right);
}

DriftPredictor Autopilot::PlanningStart(CarController3& car) const {
    DriftPredictor p = DriftPredictor::Of(car);
    if (!hands_) return p;
    // What is already on its way to the hands plays out before anything new can.
    for (float t = 0; t + 1e-4f < hands_->reaction; t += kPlanStep) p.Step(hands_->Intended(clock_ + t), kPlanStep);
    return p;
}

DriftPredictor::Steer Autopilot::Plan(const DriftPredictor& start) {
    const Steer steers[3] = {Steer::None, Steer::Left, Steer::Right};
    const int firstLengths[4] = {3, 12, 30, 60};
    float bestScore = -std::numeric_limits<float>::infinity();
    Steer best = current_;
    std::vector<char> taken(view_.pickups.size());
    for (Steer first : steers) {
        for (int length : firstLengths) {
            for (Steer then : steers) {

                DriftPredictor p = start;
                std::fill(taken.begin(), taken.end(), 0);
                float score = first == current_ ? 2.0f : 0.0f;  // hold steady rather than twitch
                bool wrecked = false;
                for (int i = 0; i < kHorizon && !wrecked; ++i) {
                    p.Step(i < length ? first : then, kPlanStep);
                    const float soon = 1.0f - 0.5f * i / kHorizon;
                    for (size_t k = 0; k < view_.pickups.size(); ++k) {
                        if (taken[k]) continue;
                        const dl::Vec3& c = view_.pickups[k];
                        if (std::hypot(c.x - p.position.x, c.z - p.position.z) < kReach) {
                            taken[k] = 1;
                            score += 100.0f * soon;
                        }
                    }
                    for (const GroundBox& b : view_.deadly) {
                        if (b.Distance(p.position.x, p.position.z) < kDeadlyReach) {
                            score -= 100000.0f * soon;
                            wrecked = true;
                            break;
                        }
                    }
                    for (const dl::Vec3& c : view_.cones)
                        if (std::hypot(c.x - p.position.x, c.z - p.position.z) < kSmallHazardReach) score -= 30.0f * soon;
                    for (const dl::Vec3& c : view_.barrels)
                        if (std::hypot(c.x - p.position.x, c.z - p.position.z) < kSmallHazardReach) score -= 5000.0f * soon;
                }
                // Toward the nearest pickup left at the end of the look-ahead, and facing it.
                float nearest = std::numeric_limits<float>::infinity();
                dl::Vec3 aim;
                for (size_t k = 0; k < view_.pickups.size(); ++k) {
                    if (taken[k]) continue;
                    const dl::Vec3& c = view_.pickups[k];
                    const float d = std::hypot(c.x - p.position.x, c.z - p.position.z);
                    if (d < nearest) {
                        nearest = d;
                        aim = c;
                    }
                }
                if (std::isfinite(nearest) && nearest > 1e-3f) {
                    const dl::Vec3 f = p.forward.Normalized();
                    const float cosine = ((aim.x - p.position.x) * f.x + (aim.z - p.position.z) * f.z) / nearest;
                    score -= nearest * 3.0f + (1.0f - cosine) * 10.0f;
                }
                if (score > bestScore) {
                    bestScore = score;
                    best = first;
                }
            }
        }
    }
    return best;
}
