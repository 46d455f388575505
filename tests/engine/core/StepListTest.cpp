// The per-step lists of runnable components: a step calls, in add order, exactly
// the started, enabled, active components that implement it, also when the step
// itself enables, disables, hides, shows, destroys or adds components; hidden
// objects cost no list entry; sequences run from a list of their own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace dl;

namespace {
std::vector<std::string> calls;

// Counts its calls by writing them down; runs `act` once, in the step named by `when`.
class Counter : public Component {
public:
    std::string id;
    std::string when;
    std::function<void()> act;

    void PhysicsStep() override { Call("Physics"); }
    void FrameStep() override { Call("Frame"); }
    void AfterFrameStep() override { Call("After"); }
    void GuiPass() override { Call("Gui"); }

private:
    void Call(const char* step) {
        calls.push_back(id + "." + step);
        if (act && when == step) std::exchange(act, nullptr)();
    }
};

// Implements no step at all: it must leave every list after its first calls.
class Idle : public Component {};

using V = std::vector<std::string>;

class StepListTest : public ::testing::Test {
public:  // the cases of a table reach in through a reference to the fixture
    void SetUp() override { Build(); }

    // A fresh world holding the started counters a, b and c, in that add order.
    void Build() {
        counters.clear();
        world.reset();
        world = std::make_unique<World>();
        calls.clear();
        world->SetFixedDeltaTime(1.0f / 60);
        for (const char* id : {"a", "b", "c"}) {
            SceneObject* o = world->CreateObject(id);
            Counter* c = o->AddComponent<Counter>();
            c->id = id;
            counters.push_back(c);
        }
        world->Step(1.0f / 60);  // start them; no physics step runs before Start
        world->RunGuiPass();
        calls.clear();
    }

    // The calls of one step in the next frame (or of the GUI pass).
    V RunStep(const std::string& step) {
        calls.clear();
        if (step == "Gui")
            world->RunGuiPass();
        else
            world->Step(1.0f / 60);
        V only;
        for (const std::string& c : calls)
            if (c.substr(c.find('.') + 1) == step) only.push_back(c);
        return only;
    }

    std::unique_ptr<World> world;
    std::vector<Counter*> counters;
};

TEST_F(StepListTest, ChangesMadeDuringAStepApplyToTheRestOfItsWalk) {
    struct Case {
        const char* name;
        std::function<void(StepListTest&)> before;  // set up ahead of the frame
        std::function<void(StepListTest&)> during;  // done by b in the step
        V expected;
    };
    auto comp = [](StepListTest& t, int i) { return t.counters[i]; };
    auto obj = [](StepListTest& t, int i) { return &t.counters[i]->Object(); };
    const std::vector<Case> cases = {
        {"nothing", nullptr, [](StepListTest&) {}, {"a", "b", "c"}},
        {"disable a later one", nullptr, [&](StepListTest& t) { comp(t, 2)->SetEnabled(false); }, {"a", "b"}},
        {"disable an earlier one", nullptr, [&](StepListTest& t) { comp(t, 0)->SetEnabled(false); }, {"a", "b", "c"}},
        {"enable a later one", [&](StepListTest& t) { comp(t, 2)->SetEnabled(false); },
         [&](StepListTest& t) { comp(t, 2)->SetEnabled(true); }, {"a", "b", "c"}},
        {"enable an earlier one", [&](StepListTest& t) { comp(t, 0)->SetEnabled(false); },
         [&](StepListTest& t) { comp(t, 0)->SetEnabled(true); }, {"b", "c"}},
        {"hide a later object", nullptr, [&](StepListTest& t) { obj(t, 2)->SetActive(false); }, {"a", "b"}},
        {"show a later object", [&](StepListTest& t) { obj(t, 2)->SetActive(false); },
         [&](StepListTest& t) { obj(t, 2)->SetActive(true); }, {"a", "b", "c"}},
        {"hide its own object", nullptr, [&](StepListTest& t) { obj(t, 1)->SetActive(false); }, {"a", "b", "c"}},
        {"destroy a later object", nullptr, [&](StepListTest& t) { t.world->Destroy(obj(t, 2)); }, {"a", "b"}},
        // A component destroyed on its own runs until the frame's end, as it always did.
        {"destroy a later component", nullptr, [&](StepListTest& t) { t.world->Destroy(comp(t, 2)); },
         {"a", "b", "c"}},
        {"add a component", nullptr,
         [&](StepListTest& t) { t.world->CreateObject("d")->AddComponent<Counter>()->id = "d"; }, {"a", "b", "c"}},
        {"disable and enable itself", nullptr,
         [&](StepListTest& t) {
             comp(t, 1)->SetEnabled(false);
             comp(t, 1)->SetEnabled(true);
         },
         {"a", "b", "c"}},
    };
    for (const char* step : {"Physics", "Frame", "After", "Gui"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(step) + ": " + c.name);
            Build();
            if (c.before) c.before(*this);
            Counter* b = counters[1];
            b->when = step;
            b->act = [this, &c] { c.during(*this); };
            V expected;
            for (const std::string& id : c.expected) expected.push_back(id + "." + step);
            EXPECT_EQ(RunStep(step), expected);
        }
}

TEST_F(StepListTest, AHiddenParentStopsItsChildrenAndShowingItRestoresTheirOrder) {
    // Children interleaved with other objects in add order: p's children are x and z.
    SceneObject* p = world->CreateObject("p");
    auto add = [&](const char* id, SceneObject* parent) {
        Counter* c = world->CreateObject(id, parent)->AddComponent<Counter>();
        c->id = id;
        return c;
    };
    add("x", p);
    add("y", nullptr);
    SceneObject* zHolder = world->CreateObject("zh", p);
    add("z", zHolder);
    world->Step(1.0f / 60);
    EXPECT_EQ(RunStep("Frame"), (V{"a.Frame", "b.Frame", "c.Frame", "x.Frame", "y.Frame", "z.Frame"}));

    p->SetActive(false);
    EXPECT_EQ(RunStep("Frame"), (V{"a.Frame", "b.Frame", "c.Frame", "y.Frame"}));
    EXPECT_EQ(RunStep("Gui"), (V{"a.Gui", "b.Gui", "c.Gui", "y.Gui"}));
    zHolder->SetActive(false);
    p->SetActive(true);
    EXPECT_EQ(RunStep("Frame"), (V{"a.Frame", "b.Frame", "c.Frame", "x.Frame", "y.Frame"}));
    zHolder->SetActive(true);
    EXPECT_EQ(RunStep("After"), (V{"a.After", "b.After", "c.After", "x.After", "y.After", "z.After"}));

    // Moving under a hidden parent hides; back under the root shows, in add order still.
    SceneObject* hidden = world->CreateObject("hidden");
    hidden->SetActive(false);
    counters[0]->Object().SetParent(hidden);
    EXPECT_EQ(RunStep("Frame"), (V{"b.Frame", "c.Frame", "x.Frame", "y.Frame", "z.Frame"}));
    counters[0]->Object().SetParent(nullptr);
    EXPECT_EQ(RunStep("Frame"), (V{"a.Frame", "b.Frame", "c.Frame", "x.Frame", "y.Frame", "z.Frame"}));
}

TEST_F(StepListTest, HiddenObjectsAndStepsNotImplementedCostNoListEntry) {
    const std::size_t frame = world->ListedCount(World::kFrameHook);
    EXPECT_EQ(frame, 3u);
    SceneObject* garage = world->CreateObject("garage");
    garage->SetActive(false);
    for (int i = 0; i < 500; ++i) world->CreateObject("car", garage)->AddComponent<Counter>()->id = "hidden";
    world->CreateObject("idle")->AddComponent<Idle>();
    world->Step(1.0f / 60);
    world->Step(1.0f / 60);
    world->RunGuiPass();
    for (World::Hook h : {World::kPhysicsHook, World::kFrameHook, World::kAfterFrameHook, World::kGuiHook})
        EXPECT_EQ(world->ListedCount(h), 3u) << "step " << h;
    for (const std::string& c : calls) EXPECT_EQ(c.rfind("hidden", 0), std::string::npos) << c;

    // Shown once, they are in; a component destroyed with its object leaves every list.
    garage->SetActive(true);
    world->Step(1.0f / 60);
    EXPECT_EQ(world->ListedCount(World::kFrameHook), 503u);
    world->Destroy(garage);
    world->Step(1.0f / 60);
    EXPECT_EQ(world->ListedCount(World::kFrameHook), 3u);
    EXPECT_EQ(world->ListedCount(World::kGuiHook), 3u);
}

TEST_F(StepListTest, SequencesRunFromTheirOwnListAndLeaveItWhenDone) {
    int ticks = 0;
    auto ticker = [](int* count, int waits) -> Sequence {
        for (int i = 0; i < waits; ++i) {
            ++*count;
            co_await WaitSeconds(0.01f);
        }
    };
    counters[2]->StartSequence(ticker(&ticks, 3));
    EXPECT_EQ(ticks, 1);
    for (int i = 0; i < 5; ++i) world->Step(1.0f / 60);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(counters[2]->RunningSequenceCount(), 0);

    // Hidden, the sequence ends; shown again, nothing of it is left to run.
    counters[1]->StartSequence(ticker(&ticks, 100));
    counters[1]->Object().SetActive(false);
    counters[1]->Object().SetActive(true);
    const int after = ticks;
    world->Step(1.0f / 60);
    EXPECT_EQ(ticks, after);
}

}  // namespace
