// Operations bound by name: invoking with and without arguments, the errors for
// unknown names and wrong arguments, and operations whose owner is gone.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

using namespace dl;

namespace {

// Registers lambdas under names, runs them through binding strings, and checks the result, the
// locals they write and the errors the fixture collects. A binding is a name with an optional
// argument in brackets, which must suit the kind of function registered. The registry is shared by
// the whole program, so the fixture clears it before and after each test; otherwise lambdas that
// refer to a finished test's locals would stay callable.
class Actions : public uitest::UiScene {};

TEST_F(Actions, InvokesByNameWithTheArgumentItWasRegisteredFor) {
    int next = 0, selected = -1;
    bool sound = false;
    UiActions::Register("UIHandler.NextLevel", [&] { ++next; });
    UiActions::RegisterInt("GarageUI.SelectCarPreview", [&](int i) { selected = i; });
    UiActions::RegisterBool("Settings.Sound", [&](bool v) { sound = v; });

    EXPECT_TRUE(UiActions::Invoke("UIHandler.NextLevel"));
    // Spaces around the name are ignored, so this reaches the same operation and brings next to 2.
    EXPECT_TRUE(UiActions::Invoke(" UIHandler.NextLevel "));
    EXPECT_TRUE(UiActions::Invoke("GarageUI.SelectCarPreview(7)"));
    EXPECT_EQ(selected, 7);
    EXPECT_TRUE(UiActions::Invoke("GarageUI.SelectCarPreview( -2 )"));
    EXPECT_EQ(selected, -2);
    EXPECT_TRUE(UiActions::Invoke("Settings.Sound(true)"));
    EXPECT_TRUE(sound);
    // The value comes from the caller here, so the binding holds the bare name, with no brackets.
    EXPECT_TRUE(UiActions::InvokeWithValue("Settings.Sound", false));
    EXPECT_FALSE(sound);
    EXPECT_TRUE(UiActions::InvokeInt("GarageUI.SelectCarPreview", 3));
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(next, 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Actions, BadBindingsFailWithAClearErrorAndCallNothing) {
    int calls = 0;
    UiActions::Register("UIHandler.NextLevel", [&] { ++calls; });
    UiActions::RegisterInt("GarageUI.SelectCarPreview", [&](int) { ++calls; });
    struct Case {
        const char* binding;
        const char* message;
    };
    // An argument can fail in two ways: true is readable but of the wrong kind for an integer
    // operation, while 4x cannot be read at all. 99999999999 is made of digits only but does not
    // fit a 32-bit int, so it counts as unreadable.
    const Case cases[] = {
        {"UIHandler.NoSuchThing", "no UI operation \"UIHandler.NoSuchThing\""},
        {"", "names no operation"},
        {"UIHandler.NextLevel(3)", "takes no argument"},
        {"GarageUI.SelectCarPreview", "needs an integer argument"},
        {"GarageUI.SelectCarPreview(true)", "needs an integer argument"},
        {"GarageUI.SelectCarPreview(4", "no closing ')'"},
        {"GarageUI.SelectCarPreview(4x)", "must be an integer or true/false"},
        {"GarageUI.SelectCarPreview(99999999999)", "must be an integer or true/false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        errors.clear();
        EXPECT_FALSE(UiActions::Invoke(c.binding));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
    // Both operations add to the same counter, so one check after the loop covers every case.
    EXPECT_EQ(calls, 0);
}

TEST_F(Actions, OperationOfADestroyedOwnerLapses) {
    SceneObject* owner = world.CreateObject("GarageUI");
    int calls = 0;
    // The third argument ties the operation to the object, so nobody has to unregister it when the
    // object goes.
    UiActions::Register("GarageUI.RefreshButtons", [&] { ++calls; }, owner);
    EXPECT_TRUE(UiActions::Invoke("GarageUI.RefreshButtons"));
    world.Destroy(owner);
    world.FlushDestroys();
    EXPECT_FALSE(UiActions::Has("GarageUI.RefreshButtons"));
    EXPECT_FALSE(UiActions::Invoke("GarageUI.RefreshButtons"));
    EXPECT_EQ(calls, 1);
    // Only the failed Invoke logs an error; asking with Has is silent.
    ASSERT_EQ(errors.size(), 1u);
}

TEST_F(Actions, AnOperationMayReplaceItselfWhileRunning) {
    int first = 0, second = 0;
    UiActions::Register("Test.Once", [&] {
        ++first;
        // This replaces the entry whose function is still running, so Invoke must keep that
        // function alive until it returns. The new lambda refers to the test's own second, not to
        // anything in the old one, and can outlive it.
        UiActions::Register("Test.Once", [&] { ++second; });
    });
    EXPECT_TRUE(UiActions::Invoke("Test.Once"));
    EXPECT_TRUE(UiActions::Invoke("Test.Once"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    UiActions::Unregister("Test.Once");
    EXPECT_FALSE(UiActions::Invoke("Test.Once"));
}

}  // namespace
