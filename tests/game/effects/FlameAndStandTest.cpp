// The car's flames follow the steering frame by frame; the celebration stand rises
// by fixed steps, reports once it is half way up, spins, and swaps its effect.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "game/car/FlameEffect.h"
#include "game/effects/CelebrationStandHandler.h"
#include "tests/game/core/GameFixture.h"

namespace {
using FlameTest = GameFixture;
using StandTest = GameFixture;

// The starting rate of 42 differs from each rate checked below (0, 90, 150 and 300), so a passing
// check means the effect wrote the value and it was not left over from creation.
dl::ParticleSystem* Emitter(dl::World& world, dl::SceneObject* parent, const char* name) {
    auto* p = world.CreateObject(name, parent)->AddComponent<dl::ParticleSystem>();
    p->emissionRate = 42;  // whatever the template says: the effect owns the rate
    return p;
}
}  // namespace

TEST_F(FlameTest, FlamesBurnWhileEitherSideIsSteeredAndGoOutOnRelease) {
    dl::SceneObject* car = world->CreateObject("Car");
    dl::ParticleSystem* exhaust[2] = {Emitter(*world, car, "ExhaustL"), Emitter(*world, car, "ExhaustR")};
    dl::ParticleSystem* engine = Emitter(*world, car, "Engine");
    auto* flames = car->AddComponent<FlameEffect>();
    flames->ExhaustPipeFlames = {exhaust[0], exhaust[1]};
    flames->EngineFlames = {engine};
    Step();
    EXPECT_EQ(exhaust[0]->emissionRate, 0) << "out from the start";
    EXPECT_EQ(engine->emissionRate, 0);

    dl::Input& input = dl::Input::Get();
    // The rows run in order on the same car, so each starts from the rates the row before it left.
    // That is why a released row follows a burning one: it has to bring 300 and 150 back to 0.
    // Key::Unknown stands for no key.
    struct Case {
        const char* what;
        bool left, right;
        dl::Key key;
        float exhaust, engine;
    } cases[] = {
        {"left button", true, false, dl::Key::Unknown, 300, 150},
        {"released: out in the same frame", false, false, dl::Key::Unknown, 0, 0},
        {"right button", false, true, dl::Key::Unknown, 300, 150},
        {"key A", false, false, dl::Key::A, 300, 150},
        {"key D", false, false, dl::Key::D, 300, 150},
        {"both", true, true, dl::Key::Unknown, 300, 150},
        {"nothing", false, false, dl::Key::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        game->isPressingLeft = c.left;
        game->isPressingRight = c.right;
        if (c.key != dl::Key::Unknown) input.SetKey(c.key, true);
        Step();
        // The key goes up only after the step, so the effect saw it held in that frame, and the
        // next row starts without it.
        if (c.key != dl::Key::Unknown) input.SetKey(c.key, false);
        for (dl::ParticleSystem* p : exhaust) EXPECT_EQ(p->emissionRate, c.exhaust) << c.what;
        EXPECT_EQ(engine->emissionRate, c.engine) << c.what;
    }

    // Shown again while held: it starts out, then follows the steering.
    game->isPressingLeft = true;
    Step();
    // There is no step between hiding, showing and the check, so the 0 has to come from the switch
    // itself and not from a frame's update.
    car->SetActive(false);
    car->SetActive(true);
    EXPECT_EQ(exhaust[1]->emissionRate, 0);
    // Changed after the car was shown again, so reading 90 proves the field is looked up while
    // running and not copied when the effect is enabled.
    flames->fullExhaustEmissionRate = 90;
    Step();
    EXPECT_EQ(exhaust[1]->emissionRate, 90);

    // An empty list and a null entry go through the same step. The engine emitter was still
    // burning from the held frame before, so its 0 shows that the valid entry is still served.
    flames->ExhaustPipeFlames.clear();
    flames->EngineFlames.push_back(nullptr);  // a missing system is skipped
    game->isPressingLeft = false;
    Step();
    EXPECT_EQ(engine->emissionRate, 0);
}

TEST_F(StandTest, RisesBySteadyStepsReportsHalfWayUpAndSpins) {
    dl::SceneObject* stand = world->CreateObject("CelebrationStand");
    stand->transform.SetPosition({4, 0, 7});
    dl::SceneObject* complete = world->CreateObject("LevelCompleteEffect", stand);
    dl::SceneObject* upgraded = world->CreateObject("CarUpgradedEffect", stand);
    // Both effects start opposite to what is checked after enabling (this one hidden, the other
    // shown), so the handler has to switch both.
    complete->SetActive(false);
    stand->SetActive(false);  // as a template builds it: fields first, then enabled
    auto* handler = stand->AddComponent<CelebrationStandHandler>();
    handler->LevelCompleteEffect = complete;
    handler->CarUpgradedEffect = upgraded;
    stand->SetActive(true);
    EXPECT_TRUE(complete->ActiveSelf()) << "a won level shows the level-complete effect";
    EXPECT_FALSE(upgraded->ActiveSelf());

    int risenAt = -1, frames = 0;
    float lastY = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        Step();
        if (risenAt < 0 && game->celebrationStandHasRisen) risenAt = frame;
        const float y = stand->transform.Position().y;
        // Keeps the number of the last frame that still rose. The loop runs on to 60, so a stand
        // that crept on after frame 26 would be caught.
        if (y > lastY) frames = frame;
        lastY = y;
        EXPECT_FLOAT_EQ(stand->transform.Position().x, 4);
        if (frame == 10) {
            // A degree a frame about its own vertical axis.
            const dl::Vec3 f = stand->transform.Forward();
            EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / 3.14159265f, 10, 0.01f);
        }
    }
    EXPECT_EQ(frames, 26) << "float steps of 0.1: 25 stop just short of 2.5";
    EXPECT_NEAR(lastY, 2.6f, 1e-4);
    // 13 steps of 0.1 make 1.3, half of the final 2.6; after 12 steps the flag was still unset.
    EXPECT_EQ(risenAt, 13) << "reported at 1.3 units, not at the top";
    EXPECT_TRUE(game->celebrationStandHasRisen);

    handler->SetCarUpgradeEffect();
    EXPECT_FALSE(complete->ActiveSelf());
    EXPECT_TRUE(upgraded->ActiveSelf());
}
