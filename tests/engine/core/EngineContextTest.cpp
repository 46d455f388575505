// Engine contexts: each run's objects, input and trace are its own; a Ref resolves
// in the context current now, and one kept past its context tests absent in the
// next even where the slot is reused; contexts may end out of turn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace dl;

TEST(EngineContext, EachContextKeepsItsOwnWorldObjectsInputAndTrace) {
    EngineContext& outer = EngineContext::Current();
    World first;
    EXPECT_EQ(&first.Context(), &outer) << "a world made without one runs in the current context";
    Ref<SceneObject> a = first.CreateObject("a");
    Input::Get().SetKey(Key::A, true);
    std::vector<std::string> traced;
    // The sink belongs to the context current at this call, the outer one, which is why the inner
    // context below finds tracing off.
    Trace::SetSink([&](const nlohmann::ordered_json& line) { traced.push_back(line["event"]); });
    {
        // Constructing a context makes it current, and leaving the scope gives the outer one its
        // place back.
        EngineContext run;
        EXPECT_EQ(&EngineContext::Current(), &run);
        EXPECT_EQ(World::CurrentOrNull(), nullptr) << "no world in the new context yet";
        // Declared after its context, so it is destroyed before it.
        World second("", run);
        EXPECT_EQ(&World::Current(), &second);
        // The object itself is still alive; the Ref merely looks it up in the table of the current
        // context, and it resolves again once the outer context is back.
        EXPECT_FALSE(a) << "the first world's objects are not in this one's table";
        Ref<SceneObject> b = second.CreateObject("b");
        EXPECT_TRUE(b);
        EXPECT_FALSE(Input::Get().IsHeld(Key::A)) << "fresh input";
        EXPECT_FALSE(Trace::Enabled()) << "no sink";
        // With no sink here this must go nowhere; the exact list compared at the end would show
        // "inner" if it leaked out.
        Trace::Emit("inner");
    }
    EXPECT_EQ(&EngineContext::Current(), &outer);
    EXPECT_EQ(&World::Current(), &first);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name(), "a");
    EXPECT_TRUE(Input::Get().IsHeld(Key::A));
    Trace::Emit("outer");
    // The sink refers to the local list of events, so it is removed before that list goes away.
    Trace::SetSink({});
    EXPECT_EQ(traced, std::vector<std::string>{"outer"});
}

TEST(EngineContext, ARefKeptPastItsContextTestsAbsentWhereItsSlotIsReused) {
    Ref<SceneObject> stale;
    {
        EngineContext run;
        World world("", run);
        stale = world.CreateObject("gone");
        ASSERT_TRUE(stale);
    }
    EngineContext next;
    World world("", next);
    SceneObject* fresh = world.CreateObject("fresh");
    // Without the same slot index the next check would prove little: the Ref has to be told apart
    // from the new object by more than its index.
    ASSERT_EQ(fresh->SlotIndex(), stale.RawIndex()) << "the same slot of a new table";
    EXPECT_FALSE(stale);
    EXPECT_EQ(Ref<SceneObject>(fresh).Get(), fresh);
}

TEST(EngineContext, AContextEndedOutOfTurnFreesItsOwnSlotsAndLeavesTheChainWhole) {
    EngineContext& outer = EngineContext::Current();
    // Held by pointers so that this context can end before the second, against the order in which
    // they were made.
    auto first = std::make_unique<EngineContext>();
    auto firstWorld = std::make_unique<World>("", *first);
    firstWorld->CreateObject("child", firstWorld->CreateObject("first's"));  // one that ends with its parent
    auto second = std::make_unique<EngineContext>();
    World secondWorld("", *second);
    Ref<SceneObject> kept = secondWorld.CreateObject("second's");
    // The baseline for the second table: a count that dropped later would mean the first world's
    // objects had freed slots in the current table instead of their own.
    const std::size_t live = second->Objects().LiveCount();

    firstWorld.reset();  // while the second context is current
    // Ends a context that is not the current one, with another made after it, so the second must
    // stay current and not be replaced by the one before.
    first.reset();
    EXPECT_EQ(&EngineContext::Current(), second.get());
    EXPECT_EQ(second->Objects().LiveCount(), live) << "the first world's objects left their own table";
    EXPECT_TRUE(kept);
    EXPECT_EQ(&World::Current(), &secondWorld);
}
