/*
 * Keeps the started autopilot in one file-wide Ref, which both the per-frame watch and
 * AutopilotDone read. StartAutopilot sets it before it adds the watch. Each frame the watch turns
 * the game's state into a Point, and ProgressWatch compares that with the furthest one so far; a
 * stall goes out through RunControl::Fail.
 */
#include "app/AutopilotSession.h"

#include <iostream>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/platform/RunControl.h"
#include "game/autopilot/Autopilot.h"
#include "game/core/GameData.h"
#include "game/core/GameState.h"
#include "game/tutorial/TutorialScript.h"

namespace {
dl::Ref<Autopilot> gAutopilot;

// Beside the autopilot: ends the run when the game has stopped moving on.
class AutopilotWatch : public dl::Component {
public:
    void FrameStep() override {
        Autopilot* pilot = gAutopilot.Get();
        if (!pilot || pilot->Finished() || dl::RunControl::Failed()) return;
        // Until the game data is there and loaded, the point keeps level -2, so only the levels
        // won can count as progress.
        ProgressWatch::Point p;
        p.levelsWon = pilot->LevelsWon();
        const GameData* game = GameData::data;
        if (game && !game->IsLoading()) {
            p.level = game->currentLevel;
            p.stage = game->currentStage;
            p.step = game->collectedCoinsInStage;
            // Below level 0 the tutorial's status stands in for the coin count, which would not
            // show its steps.
            if (game->currentLevel < 0) {
                if (!tutorial_) tutorial_ = GetWorld().FindComponent<TutorialScript>();
                if (const TutorialScript* tutorial = tutorial_.Get()) p.step = static_cast<int>(tutorial->TutorialStatus);
            }
        }
        const double now = GetWorld().Time();
        if (watch_.Observe(p, now)) return;
        std::string where = game ? "level " + std::to_string(game->currentLevel) + ", stage " +
                                       std::to_string(game->currentStage + 1) + ", " + GameStateName(game->gameState)
                                 : "the game never finished starting";
        dl::RunControl::Fail("autopilot: the game has not moved on in " +
                             std::to_string(static_cast<int>(now - watch_.LastProgress())) + " s of play (" + where +
                             ")");
    }

private:
    ProgressWatch watch_;
    dl::Ref<TutorialScript> tutorial_;
};
}  // namespace

bool ProgressWatch::Observe(const Point& p, double seconds) {
    auto key = [](const Point& q) { return std::tie(q.levelsWon, q.level, q.stage, q.step); };
    // The tuples compare left to right. With a best of (2 won, level 5, stage 1, step 4), a
    // restart at (2, 5, 0, 0) is smaller and leaves the clock running, while (2, 5, 1, 5) resets
    // it.
    if (!seen_ || key(p) > key(best_)) {
        seen_ = true;
        best_ = p;
        lastProgress_ = seconds;
        return true;
    }
    // Progress at 40 s holds until just before 340 s; at 340 the answer is false.
    return seconds - lastProgress_ < kStallSeconds;
}

void StartAutopilot(dl::World& world, const Options& options) {
    dl::SceneObject* holder = world.CreateObject("Autopilot");
    holder->SetSurvivesSceneChange(true);
    Autopilot* pilot = holder->AddComponent<Autopilot>();
    pilot->levelsToPlay = options.autopilotLevels;
    if (options.autopilotHuman) pilot->BeHuman(options.seed.value_or(0));
    pilot->report = [](const std::string& line) { std::cout << line << "\n" << std::flush; };
    gAutopilot = pilot;
    holder->AddComponent<AutopilotWatch>();
}

bool AutopilotDone() { return gAutopilot && gAutopilot->Finished(); }
