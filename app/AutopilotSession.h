// --autopilot: puts the Autopilot on an object that survives the scene change (as
// the --seed's simulated person with --autopilot human), with its report lines going
// to stdout, and tells the frame drivers when it has won the levels it was asked to
// play (--autopilot-levels). A watch beside it ends the run with the reason (exit 1)
// when the game stops moving on, so that no unattended run spins for ever: nothing
// new is reached for kStallSeconds of game time.
#pragma once
#include <string>

#include "app/CommandLine.h"

namespace dl {
class World;
}

void StartAutopilot(dl::World& world, const Options& options);
// True once a started autopilot has won its levels; false without one.
bool AutopilotDone();

// How far the game has come: more levels won, a later level, stage or pickup count,
// or a later tutorial step is progress; the same place reached again after a
// restart is not.
class ProgressWatch {
public:
    struct Point {
        int levelsWon = 0;
        int level = -2;  // -2: no game yet (still starting)
        int stage = 0;
        int step = 0;    // pickups taken in the stage, or the tutorial's step
    };
    static constexpr double kStallSeconds = 300;
    // False once `seconds` of game time have passed since the last progress.
    bool Observe(const Point& p, double seconds);
    double LastProgress() const { return lastProgress_; }

private:
    Point best_;
    bool seen_ = false;
    double lastProgress_ = 0;
};
