// The game core's tests use the shared game world (tests/support/GameWorld.h)
// as it is, plus a test for a playing sound source.
#pragma once
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "app/Registration.h"
#include "game/save/LocalDataManager.h"
#include "tests/support/GameWorld.h"

class GameFixture : public dltest::GameWorld {
protected:
    static bool Playing(const SoundController::Source& s) { return s && s->IsPlaying(); }
};
