// --autopilot: puts the Autopilot on an object that survives the scene change (as
// the --seed's simulated person with --autopilot human), with its report lines going to stdout, and tells the frame drivers when it has won the
// levels it was asked to play (--autopilot-levels).
#pragma once
#include "app/CommandLine.h"

namespace dl {
class World;
}

void StartAutopilot(dl::World& world, const Options& options);
// True once a started autopilot has won its levels; false without one.
bool AutopilotDone();
