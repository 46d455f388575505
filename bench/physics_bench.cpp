// One fixed physics step of a stage-sized scene: 150 static boxes (ground, two rows of
// walls, obstacles), 40 coin-like trigger spheres, 10 crates and a transform-driven
// car weaving through the coins at 15 units/s. Target: median at most 200 µs.
// Arg 0 lets resting crates sleep as they do in play; arg 1 keeps them all awake.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
using namespace dl;

// Adds the contact and trigger beginnings it is told of to one shared tally. It neither owns nor
// checks count, so the pointer must be set before the first event is delivered.
class EventCounter : public Component {
public:
    int* count = nullptr;
    void OnContactBegin(const Contact&) override { ++*count; }
    void OnTriggerEntry(const TriggerContact&) override { ++*count; }
};

class Stage {
public:
    Stage() {
        Log::SetEchoToStderr(false);
        world.SetFixedDeltaTime(kStep);
        StaticBox({0, -0.5f, 90}, {30, 1, 200});
        // Ground, walls and obstacles add up to 1 + 70 * 2 + 9 = 150 static boxes.
        for (int i = 0; i < 70; ++i)
            for (float x : {-7.0f, 7.0f}) StaticBox({x, 1, 2.5f * i}, {1, 2, 2});
        for (int i = 0; i < 9; ++i) StaticBox({i % 2 ? -5.5f : 5.5f, 0.5f, 10.0f + 18 * i}, {1, 1, 1});
        // The last coin lies at z = 4 + 4.3 * 39 = 171.7, short of the 175 where the car starts
        // over, so a full lap passes the whole row.
        for (int i = 0; i < 40; ++i) {
            SceneObject* coin = world.CreateObject("coin");
            coin->transform.SetPosition({0, 0.5f, 4.0f + 4.3f * i});
            auto* s = coin->AddComponent<SphereCollider>();
            s->SetIsTrigger(true);
            Count(coin);
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject* crate = world.CreateObject("crate");
            crate->transform.SetPosition({i % 2 ? -4.5f : 4.5f, 0.5f, 15.0f + 16 * i});
            crates.push_back(crate->AddComponent<Rigidbody>());
            crate->AddComponent<BoxCollider>();
            Count(crate);
        }
        car = world.CreateObject("car");
        // Step places the car through its transform, so the simulation must not push or turn it.
        car->AddComponent<Rigidbody>()->SetConstraints(freeze::kAll);
        car->AddComponent<BoxCollider>()->SetSize({1.8f, 1, 4});
        Count(car);
    }

    void Step(bool keepAwake) {
        // 15 / 50 = 0.3 units a step, so a lap of 175 units takes about 584 steps.
        z += 15 * kStep;
        if (z > 175) z = 0;  // back to the start: placed, not driven
        car->transform.SetPosition({2.5f * std::sin(z * 0.3f), 0.5f, z});
        // The yaw follows the cosine because that is the slope of the sine path: the nose turns
        // most at the centre line and points straight ahead at the widest point.
        car->transform.SetEulerAngles({0, 40 * std::cos(z * 0.3f), 0});
        if (keepAwake)
            for (Rigidbody* rb : crates) rb->AddForce({0, 0, 0.001f});
        // The order matters: the new car pose has to be in the physics before it simulates, and
        // the events that simulation raised are counted at delivery.
        physics.SyncFromTransforms();
        physics.Simulate(kStep);
        physics.WriteBack();
        physics.DeliverEvents();
    }

    int events = 0;

private:
    static constexpr float kStep = 1.0f / 50;

    void StaticBox(Vec3 position, Vec3 size) {
        SceneObject* o = world.CreateObject("static");
        o->transform.SetPosition(position);
        o->AddComponent<BoxCollider>()->SetSize(size);
    }
    // Stores the address of this stage's events, so a Stage must stay where it was built.
    void Count(SceneObject* o) { o->AddComponent<EventCounter>()->count = &events; }

    // Declared before physics, which is built from it and therefore has to be destroyed first.
    World world;
    PhysicsWorld physics{world};
    SceneObject* car = nullptr;
    std::vector<Rigidbody*> crates;
    float z = 0;
};

void BM_StagePhysicsStep(benchmark::State& state) {
    Stage stage;
    const bool keepAwake = state.range(0) != 0;
    for (int i = 0; i < 200; ++i) stage.Step(keepAwake);  // crates settle, the car gets going
    // Events from the warm-up are subtracted, so the counter covers the timed steps alone.
    const int before = stage.events;
    for (auto _ : state) stage.Step(keepAwake);
    state.counters["events/step"] =
        benchmark::Counter(double(stage.events - before) / double(state.iterations()));
}
BENCHMARK(BM_StagePhysicsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
