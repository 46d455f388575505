// The player's controls: the defaults are the standing keys, a rebind refuses a key
// another action holds, the settings file's "controls" keep what is good and name
// what is not, and the input reads every action through the table in use.
#include <gtest/gtest.h>

#include "engine/input/Bindings.h"
#include "engine/input/Input.h"

using dl::Action;
using dl::Bindings;
using dl::Device;
using dl::Key;

TEST(Bindings, RebindTakesOneKeyAndRefusesAnotherActionsKey) {
    Bindings b = Bindings::Defaults();
    // Count stands for "no other action": it must still be here after a rebind that succeeds, and
    // a conflict replaces it with the action that holds the key.
    Action holder = Action::Count;
    EXPECT_TRUE(b.Rebind(Action::DriftLeft, Key::Q, &holder));
    EXPECT_EQ(holder, Action::Count);
    // The rebind replaces the action's whole keyboard list instead of adding to it: A and Left,
    // the defaults, are both gone and Q stands alone.
    EXPECT_EQ(b.Of(Action::DriftLeft, Device::Keyboard), std::vector<Key>{Key::Q});
    EXPECT_EQ(b.Of(Action::DriftLeft, Device::Gamepad), Bindings::Defaults().Of(Action::DriftLeft, Device::Gamepad))
        << "a key leaves the pad's buttons alone";

    // Taken after the first rebind, so the comparison below also shows that the refusals keep Q
    // and do not fall back to the defaults.
    const Bindings before = b;
    EXPECT_FALSE(b.Rebind(Action::DriftLeft, Key::D, &holder));
    EXPECT_EQ(holder, Action::DriftRight);
    // The conflict check covers pad buttons as well as keys.
    EXPECT_FALSE(b.Rebind(Action::Confirm, Key::GamepadB, &holder));
    EXPECT_EQ(holder, Action::Back);
    // Unknown is refused though no action holds it, and the holder argument may be left out.
    EXPECT_FALSE(b.Rebind(Action::Back, Key::Unknown));
    EXPECT_EQ(b, before) << "a refused rebind changes nothing";

    // Back and pause are never read at once: they may share.
    EXPECT_TRUE(b.Rebind(Action::Pause, Key::P));
    EXPECT_TRUE(b.Rebind(Action::Back, Key::P));
    // The kind of the key picks the list to replace: a pad button goes to the pad's list, without
    // the caller naming a device.
    EXPECT_TRUE(b.Rebind(Action::Pause, Key::GamepadStart));
    EXPECT_EQ(b.Of(Action::Pause, Device::Gamepad), std::vector<Key>{Key::GamepadStart});
    // Its own key again is no conflict.
    EXPECT_TRUE(b.Rebind(Action::DriftLeft, Key::Q));

    b.ResetToDefaults();
    EXPECT_EQ(b, Bindings::Defaults());
}

// Each row loads one "controls" value and gives the first problem expected and the keyboard lists
// that must result. A bad entry costs its own list and no more, so good entries beside it still
// count.
TEST(Bindings, TheFileKeepsWhatIsGoodAndNamesWhatIsNot) {
    const Bindings defaults = Bindings::Defaults();
    struct Case {
        const char* name;
        const char* json;
        const char* problem;  // "" for none
        // The keyboard lists expected after loading. A and Left, or Enter and Space, mean that the
        // action fell back to its defaults or was not in the file.
        std::vector<Key> driftLeftKeys, confirmKeys;
    } cases[] = {
        {"a round trip of a good table", R"({"driftLeft": {"keys": ["Q", "Left"]}, "confirm": {"pad": ["GamepadX"]}})", "",
         {Key::Q, Key::Left}, {Key::Enter, Key::Space}},
        {"an unknown key name", R"({"driftLeft": {"keys": ["Banana"]}, "confirm": {"keys": ["E"]}})",
         "\"controls\".driftLeft.keys has \"Banana\", which names no key", {Key::A, Key::Left}, {Key::E}},
        {"a pad button among the keys", R"({"driftLeft": {"keys": ["GamepadA"]}})", "a pad button, not a key",
         {Key::A, Key::Left}, {Key::Enter, Key::Space}},
        {"a key among the pad's", R"({"confirm": {"pad": ["Enter"]}})", "a key, not a pad button", {Key::A, Key::Left},
         {Key::Enter, Key::Space}},
        {"an empty list", R"({"driftLeft": {"keys": []}})", "must be a list of 1 to 4 names", {Key::A, Key::Left},
         {Key::Enter, Key::Space}},
        {"an entry that is no object", R"({"confirm": "Enter", "driftLeft": {"keys": ["Z"]}})",
         "\"controls\".confirm must be an object", {Key::Z}, {Key::Enter, Key::Space}},
        {"an action that is none", R"({"jump": {"keys": ["J"]}})", "\"jump\", which is no action", {Key::A, Key::Left},
         {Key::Enter, Key::Space}},
        {"a key another action holds", R"({"driftLeft": {"keys": ["Q"]}, "confirm": {"keys": ["Q", "Enter"]}})",
         "\"controls\".confirm takes Q, which is driftLeft's", {Key::Q}, {Key::Enter, Key::Space}},
        // The later action's default would clash with the earlier one's choice: it keeps the rest.
        {"a default that clashes", R"({"driftLeft": {"keys": ["Enter"]}, "confirm": {"keys": ["Banana"]}})",
         "\"controls\".confirm.keys has \"Banana\"", {Key::Enter}, {Key::Space}},
        {"controls that are no object", R"([1])", "\"controls\" must be an object", {Key::A, Key::Left},
         {Key::Enter, Key::Space}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const Bindings b = Bindings::FromJson(nlohmann::json::parse(c.json), "settings.json", problems);
        // An empty text marks a row that must load without complaint; the test looks at its first
        // character.
        if (*c.problem) {
            // An assert, because front() on an empty list is undefined and the checks below depend
            // on it.
            ASSERT_FALSE(problems.empty());
            // The row's text may be any part of the message, and problems after the first are not
            // compared.
            EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
            // Searching backwards from position 0 can match at the very start alone, so this
            // checks that the message begins with the name passed to FromJson.
            EXPECT_EQ(problems.front().rfind("settings.json: ", 0), 0u) << problems.front();
        } else {
            // The streamed message is evaluated when the check fails, so front() is not called on
            // an empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
        }
        EXPECT_EQ(b.Of(Action::DriftLeft, Device::Keyboard), c.driftLeftKeys);
        // One clashing key rejects the whole list from the file: with Q taken by driftLeft,
        // confirm's "Q", "Enter" gives way to Enter and Space, not to Enter alone. Where driftLeft
        // took Enter and confirm's "Banana" was refused, the defaults lose Enter and leave Space.
        EXPECT_EQ(b.Of(Action::Confirm, Device::Keyboard), c.confirmKeys);
        EXPECT_EQ(b.Of(Action::DriftRight, Device::Keyboard), defaults.Of(Action::DriftRight, Device::Keyboard))
            << "what the file did not touch stays";
        // Whatever came in, what is written reads back the same and clean.
        std::vector<std::string> again;
        // Going through dump() and parse() tests the text as a settings file would hold it,
        // including tables whose defaults were trimmed to avoid a clash.
        EXPECT_EQ(Bindings::FromJson(nlohmann::json::parse(b.ToJson().dump()), "again", again), b);
        EXPECT_TRUE(again.empty()) << again.front();
    }
}

TEST(Bindings, TheInputReadsActionsThroughTheTableInUse) {
    dl::Input input;
    input.BeginFrame();
    input.SetKey(Key::Space, true);
    // Key changes are set between frames; the BeginFrame that follows turns them into the
    // went-down and went-up answers for that frame.
    input.BeginFrame();
    EXPECT_TRUE(input.ActionWentDown(Action::Confirm));
    EXPECT_TRUE(input.ActionHeld(Action::Confirm));
    EXPECT_EQ(input.LastKeyDown(), Key::Space);
    EXPECT_EQ(input.LastDevice(), dl::InputDevice::Keyboard);
    input.SetKey(Key::Space, false);
    input.BeginFrame();
    EXPECT_TRUE(input.ActionWentUp(Action::Confirm));
    // The last key lasts for the frame of its press: a frame with just a release reads Unknown.
    EXPECT_EQ(input.LastKeyDown(), Key::Unknown);

    Bindings mine = Bindings::Defaults();
    ASSERT_TRUE(mine.Rebind(Action::Confirm, Key::E));
    input.SetBindings(mine);
    // Space stays down from here on, so once pad A is released the action can be held no more
    // unless the old binding survived.
    input.SetKey(Key::Space, true);
    input.SetKey(Key::GamepadA, true);
    input.BeginFrame();
    EXPECT_TRUE(input.ActionHeld(Action::Confirm)) << "pad A is still confirm's";
    // The pad button was set after Space, and the latest press decides the device.
    EXPECT_EQ(input.LastDevice(), dl::InputDevice::Gamepad);
    input.SetKey(Key::GamepadA, false);
    input.BeginFrame();
    EXPECT_FALSE(input.ActionHeld(Action::Confirm)) << "Space is confirm's no longer";
    // Released while another of its keys is held: not up yet.
    input.SetKey(Key::E, true);
    // E and pad A both hold confirm now. Releasing E leaves pad A down, so the action as a whole
    // has not gone up.
    input.SetKey(Key::GamepadA, true);
    input.BeginFrame();
    input.SetKey(Key::E, false);
    input.BeginFrame();
    EXPECT_FALSE(input.ActionWentUp(Action::Confirm));
    input.SetTouch({5, 5}, true);
    // Touch changes the last device at once, with no BeginFrame in between.
    EXPECT_EQ(input.LastDevice(), dl::InputDevice::Touch);
    input.SetPointer({9, 9}, false);
    EXPECT_EQ(input.LastDevice(), dl::InputDevice::Touch) << "the mouse leaves the hints as they are";
}
