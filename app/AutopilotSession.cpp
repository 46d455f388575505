#include "app/AutopilotSession.h"

#include <iostream>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/autopilot/Autopilot.h"

namespace {
dl::Ref<Autopilot> gAutopilot;
}

void StartAutopilot(dl::World& world, const Options& options) {
    dl::SceneObject* holder = world.CreateObject("Autopilot");
    holder->SetSurvivesSceneChange(true);
    Autopilot* pilot = holder->AddComponent<Autopilot>();
    pilot->levelsToPlay = options.autopilotLevels;
    if (options.autopilotHuman) pilot->BeHuman(options.seed.value_or(0));
    pilot->report = [](const std::string& line) { std::cout << line << "\n" << std::flush; };
    gAutopilot = pilot;
}

bool AutopilotDone() { return gAutopilot && gAutopilot->Finished(); }
