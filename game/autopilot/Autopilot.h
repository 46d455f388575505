// Plays the game unattended, as a player would: in the menus and between stages it
// presses the screens' buttons (or does what they do, where a screen is missing); on a stage it steers from what it sees (the
// pickups still to take, the deadly boxes, cones and barrels) by trying a few ways
// of holding left, right or nothing over the next seconds with its DriftPredictor
// and holding the best one's first step, renewed every few frames. It sets the
// steering flags the on-screen buttons set. One line per level, and per wreck, goes
// to the report sink. As a simulated person (BeHuman) it plans the same way from
// what it sees, thirty times a second, but acts through HumanHands: late by a
// reaction time and with an error on every hold. Sits on an object that survives
// the scene change (the app adds it for --autopilot); it never ends the run itself,
// Finished() says when `levelsToPlay` levels are won.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/autopilot/AutopilotView.h"
#include "game/autopilot/DriftPredictor.h"
#include "game/autopilot/HumanHands.h"
#include "game/core/GameState.h"

class GameData;

class Autopilot : public dl::Component {
public:
    using Sink = std::function<void(const std::string&)>;

    int levelsToPlay = 0;     // 0: no end
    int framesToWait = 90;    // on a result screen before pressing on, as a player reads it
    Sink report;              // default: the engine log

    // From now on it plays as the `seed`-th simulated person.
    void BeHuman(std::uint64_t seed) { hands_.emplace(seed); }
    bool Human() const { return hands_.has_value(); }

    bool Finished() const { return levelsToPlay > 0 && levelsWon_ >= levelsToPlay; }
    int LevelsWon() const { return levelsWon_; }

    void FrameStep() override;

private:
    void Drive(GameData& game);
    DriftPredictor::Steer Plan(const DriftPredictor& start);
    // The car as the planner takes it: as it is, or, for a person, where it will be
    // once what the hands are already doing has been done.
    DriftPredictor PlanningStart(class CarController3& car) const;
    void Tutorial(GameData& game);
    void Hold(GameData& game, bool left, bool right);
    // A bound screen operation, as the player's press of its button; false without one.
    static bool Press(const char* operation);
    void Report(const std::string& line);
    std::string LevelName(const GameData& game) const;

    AutopilotView view_;
    DriftPredictor::Steer current_ = DriftPredictor::Steer::None;
    GameState lastState_ = GameState::MainMenu;
    int stateFrames_ = 0;    // frames in the current state
    int planAge_ = 1000;     // frames since the last plan
    int levelFrames_ = 0;    // frames since the level started
    int levelTries_ = 1;
    int levelCoins_ = 0;     // coins when the level started
    int trackedLevel_ = -2;
    int trackedStage_ = -1;
    int stageAtStateStart_ = 0;  // a screen that moved the game on meanwhile is left to finish
    int levelAtStateStart_ = 0;
    size_t pickupsLeft_ = 0;
    int framesWithoutPickup_ = 0;
    int escapeFrames_ = 0;
    int noticeFrames_ = 0;  // frames the consent notice has been showing
    int levelsWon_ = 0;
    bool left_ = false, right_ = false;  // what this component set on the flags
    std::optional<HumanHands> hands_;
    float clock_ = 0;      // seconds since this component's first frame
    float nextLook_ = 0;   // a person's next look, on clock_
};
