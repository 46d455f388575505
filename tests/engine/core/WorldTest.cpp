// Finding, references and scene changes.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

using namespace dl;

// Lookups skip an object when it or an ancestor is inactive. The two coins share name and tag, so
// the single-result lookup has to settle on one of them: the first created.
TEST(World, FindsOnlyActiveObjectsByTagAndName) {
    World world;
    SceneObject* a = world.CreateObject("coin");
    a->SetTag("coin");
    SceneObject* b = world.CreateObject("coin");
    b->SetTag("coin");
    SceneObject* holder = world.CreateObject("holder");
    SceneObject* hidden = world.CreateObject("hiddenCoin", holder);
    hidden->SetTag("coin");
    // Only the parent is switched off. hidden's own flag is never touched, yet it drops out of the
    // searches below and comes back once holder is active again.
    holder->SetActive(false);

    std::vector<SceneObject*> found;
    world.FindAllWithTag("coin", found);
    EXPECT_EQ(found, (std::vector<SceneObject*>{a, b}));
    EXPECT_EQ(world.FindWithTag("coin"), a);
    EXPECT_EQ(world.Find("hiddenCoin"), nullptr);
    EXPECT_EQ(world.FindWithTag("nothing"), nullptr);
    holder->SetActive(true);
    // A slash walks from parent to child by name, while FindChild takes the name relative to the
    // object it is called on.
    EXPECT_EQ(world.Find("holder/hiddenCoin"), hidden);
    EXPECT_EQ(holder->FindChild("hiddenCoin"), hidden);
    EXPECT_EQ(a->Tag(), "coin");
    EXPECT_EQ(holder->Tag(), "Untagged");
}

TEST(World, ReferencesTestAbsentAfterDestroyEvenWhenTheSlotIsReused) {
    World world;
    SceneObject* o = world.CreateObject("first");
    Ref<SceneObject> ref(o);
    world.Destroy(o);
    // Destroy is followed by a flush before the reference is tested, since the flush is the step
    // that clears removed objects out of the world.
    world.FlushDestroys();
    EXPECT_FALSE(ref);
    SceneObject* reused = world.CreateObject("second");
    EXPECT_FALSE(ref) << "a new object in the same slot is not the old one";
    EXPECT_TRUE(Ref<SceneObject>(reused));
}

// The table is closed up from the earliest removed object on: whatever was removed,
// early or late, with children or alone, is gone and the rest keep creation order.
TEST(World, DestroyedObjectsLeaveTheRestInCreationOrder) {
    World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b");
    SceneObject* c = world.CreateObject("c");
    SceneObject* bChild = world.CreateObject("bChild", b);
    SceneObject* d = world.CreateObject("d");
    SceneObject* e = world.CreateObject("e");
    SceneObject* late = world.CreateObject("late", a);  // a's child, made after the others
    // References are taken while the objects are alive, because the raw pointers must not be
    // followed after the flush. bChild is never destroyed by name; it has to go with b.
    Ref<SceneObject> gone[] = {Ref<SceneObject>(b), Ref<SceneObject>(bChild), Ref<SceneObject>(e)};

    // Destroyed latest first, so the result can't depend on the order of the calls: a b c bChild d
    // e late closes up to a c d late.
    world.Destroy(e);
    world.Destroy(b);
    world.FlushDestroys();
    EXPECT_EQ(world.Objects(), (std::vector<SceneObject*>{a, c, d, late}));
    for (const auto& r : gone) EXPECT_FALSE(r);

    world.FlushDestroys();  // nothing removed: nothing changes
    EXPECT_EQ(world.Objects(), (std::vector<SceneObject*>{a, c, d, late}));

    Ref<SceneObject> lateRef(late);
    world.Destroy(a);  // the first object and its child, the last one
    world.FlushDestroys();
    EXPECT_EQ(world.Objects(), (std::vector<SceneObject*>{c, d}));
    EXPECT_FALSE(lateRef);
}

// The parent's quarter turn about y makes the numbers easy to follow: the child's world offset of
// (0, 0, 5) becomes -5 on the parent's own x axis. Rotation rounds, hence the tolerances.
TEST(World, ParentingKeepsWorldPose) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    SceneObject* child = world.CreateObject("child");
    child->transform.SetPosition({10, 0, 5});
    child->SetParent(parent, true);
    EXPECT_NEAR(child->transform.Position().z, 5, 1e-4);
    EXPECT_NEAR(child->transform.LocalPosition().x, -5, 1e-4) << "parent's forward is +x, so +z is its left";
    // The parent moves by -10 on x without turning, so the child goes from (10, 0, 5) to (0, 0,
    // 5).
    parent->transform.SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform.Position().x, 0, 1e-4);
    EXPECT_NEAR(child->transform.Position().z, 5, 1e-4);
}

TEST(World, SceneChangeKeepsOnlySurvivors) {
    World world;
    auto scene = std::make_unique<Template>();
    std::string error;
    scene = TemplateLibrary::Parse("GameScene",
                                   R"({"name":"GameScene","children":[{"name":"level","tag":"level"},{"name":"Camera"}]})",
                                   "GameScene.json", error);
    // Stops here if parsing failed, before the null pointer is moved into the library.
    ASSERT_TRUE(scene) << error;
    world.Templates().Add(std::move(scene));
    world.SetSceneTemplate(1, "GameScene");

    SceneObject* keeper = world.CreateObject("keeper");
    keeper->SetSurvivesSceneChange(true);
    SceneObject* child = world.CreateObject("keeperChild", keeper);
    child->SetSurvivesSceneChange(true);  // applies to its root
    // Held only through a Ref, so it can still be asked about after the scene change has destroyed
    // the object.
    Ref<SceneObject> goner(world.CreateObject("goner"));

    auto load = world.LoadSceneAsync(1);
    EXPECT_FALSE(load->IsDone());
    // The cap of ten steps turns a load that never finishes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 10 && !load->IsDone(); ++i) world.Step(0.016f);
    ASSERT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(world.ActiveSceneIndex(), 0) << "the frame after the load is done still belongs to the old scene";
    EXPECT_TRUE(goner);
    // This further step makes the switch: the index changes, goner goes and the template's objects
    // appear together.
    world.Step(0.016f);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_FALSE(goner);
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_NE(world.Find("keeper/keeperChild"), nullptr);
    EXPECT_NE(world.FindWithTag("level"), nullptr);
    EXPECT_NE(world.Find("Camera"), nullptr);
}
