// The player's controls on the real screens: the rebind screen inside the settings
// (a key is waited for with the keys captured, a taken key refused and named, Escape
// cancels, RESET restores, each change is in the settings and in use at once), the
// UI size row, and the key hints that follow the input in use; in another language
// the words, the key names that are words and the status sentences are its own.
#include <gtest/gtest.h>

#include "app/PlayerControls.h"
#include "engine/i18n/Translate.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {
class ControlsTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        dl::PlayerSettingsStore::Reset();
        token = dl::PlayerSettingsStore::AddListener(ApplyPlayerControls);
        ApplyPlayerControls(dl::PlayerSettingsStore::Get());
    }
    void TearDown() override {
        dl::i18n::UseSource();
        dl::PlayerSettingsStore::Reset();
        ScreensFixture::TearDown();
    }
    // A key pressed and let go over two frames.
    void Tap(dl::Key key) {
        dl::Input::Get().SetKey(key, true);
        Step();
        dl::Input::Get().SetKey(key, false);
        Step();
    }
    // The last input made with a key, or with a touch for Key::Unknown.
    void UseInput(dl::Key key) {
        if (key != dl::Key::Unknown) return Tap(key);
        dl::Input::Get().SetTouch({100, 100}, true);
        dl::Input::Get().SetTouch({100, 100}, false);
    }
    std::string TextAt(dl::SceneObject* root, const char* path) {
        dl::Text* t = TextComponent(root, path);
        return t ? t->GetText() : "";
    }
    std::string ShownAt(dl::SceneObject* root, const char* path) {
        dl::Text* t = TextComponent(root, path);
        return t ? t->ShownText() : "";
    }
    dl::Text* TextComponent(dl::SceneObject* root, const char* path) {
        dl::SceneObject* o = root->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<dl::Text>() : nullptr;
    }
    const dl::Bindings& Kept() { return dl::PlayerSettingsStore::Get().controls; }
    int token = -1;
};
}  // namespace

TEST_F(ControlsTest, ARebindWaitsForAFreeKeyAndIsKeptAndUsedAtOnce) {
    dl::SceneObject* settings = Place("ui/SettingsView");
    Step();
    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.Open"));
    Step();
    EXPECT_FALSE(settings->FindChild("Panel")->ActiveSelf());
    EXPECT_TRUE(settings->FindChild("Controls")->ActiveSelf());
    EXPECT_EQ(TextAt(settings, "Controls/DriftLeft/Keys/Label"), "A / Left");
    EXPECT_EQ(TextAt(settings, "Controls/Pause/Pad/Label"), "pad B");

    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.PickKey(0)"));
    Step();
    EXPECT_EQ(TextAt(settings, "Controls/Status"), "Press a key for DRIFT LEFT (Esc cancels).");
    // Taken by drift right: refused and named, still waiting, and the game never saw it.
    dl::Input::Get().SetKey(dl::Key::D, true);
    Step();
    EXPECT_FALSE(game->IsTurningRight());
    dl::Input::Get().SetKey(dl::Key::D, false);
    Step();
    EXPECT_EQ(TextAt(settings, "Controls/Status"), "D is DRIFT RIGHT's already. Press another (Esc cancels).");
    EXPECT_EQ(Kept(), dl::Bindings::Defaults());
    // A pad button does not answer a keys button; Enter does not press DONE meanwhile.
    Tap(dl::Key::GamepadX);
    Tap(dl::Key::Enter);  // confirm's: refused, and DONE was not pressed by it
    EXPECT_TRUE(settings->FindChild("Controls")->ActiveSelf());
    EXPECT_EQ(Kept(), dl::Bindings::Defaults());
    Tap(dl::Key::Q);
    EXPECT_EQ(Kept().Of(dl::Action::DriftLeft, dl::Device::Keyboard), std::vector<dl::Key>{dl::Key::Q});
    EXPECT_EQ(TextAt(settings, "Controls/DriftLeft/Keys/Label"), "Q");
    EXPECT_FALSE(dl::Input::Get().KeysCaptured());
    dl::Input::Get().SetKey(dl::Key::Q, true);
    Step();
    EXPECT_TRUE(game->IsTurningLeft()) << "in use from the next frame";
    dl::Input::Get().SetKey(dl::Key::Q, false);

    // Escape cancels a wait and changes nothing; a pad button answers a pad button.
    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.PickPad(4)"));
    Tap(dl::Key::Escape);
    EXPECT_EQ(TextAt(settings, "Controls/Status"), "Nothing changed.");
    EXPECT_TRUE(settings->FindChild("Controls")->ActiveSelf()) << "the Escape was the wait's, not DONE's";
    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.PickPad(4)"));
    Tap(dl::Key::GamepadStart);
    EXPECT_EQ(Kept().Of(dl::Action::Pause, dl::Device::Gamepad), std::vector<dl::Key>{dl::Key::GamepadStart});

    // The settings closed while it waits: nothing stays captured, the panel comes back.
    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.PickKey(2)"));
    settings->SetActive(false);
    EXPECT_FALSE(dl::Input::Get().KeysCaptured());
    settings->SetActive(true);
    EXPECT_TRUE(settings->FindChild("Panel")->ActiveSelf());
    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.Reset"));
    EXPECT_EQ(Kept(), dl::Bindings::Defaults());
    EXPECT_EQ(dl::Input::Get().GetBindings(), dl::Bindings::Defaults());
}

TEST_F(ControlsTest, TheUiSizeRowStepsWithinItsRange) {
    dl::SceneObject* settings = Place("ui/SettingsView");
    Step();
    const int expected[] = {125, 150, 150, 125, 100, 75, 75};
    const char* presses[] = {"Up", "Up", "Up", "Down", "Down", "Down", "Down"};
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(dl::UiActions::Invoke(std::string("UiScaleRow.") + presses[i]));
        EXPECT_EQ(dl::PlayerSettingsStore::Get().uiScale, expected[i]) << i;
        EXPECT_FLOAT_EQ(dl::Canvas::UiScale(), expected[i] / 100.0f);
        EXPECT_EQ(TextAt(settings, "Panel/UiScaleRow/Value"), std::to_string(expected[i]) + "%");
    }
}

TEST_F(ControlsTest, KeyHintsFollowTheInputInUse) {
    dl::SceneObject* menu = Place("ui/MainMenu");
    Step();
    dl::SceneObject* band = menu->FindChild("KeyHint");
    ASSERT_NE(band, nullptr);
    auto shown = [&] { return band->GetComponent<dl::Graphic>()->Shown(); };
    struct Case {
        const char* what;
        dl::Key key;  // Unknown: a touch
        bool shown;
        const char* text;
    } cases[] = {
        {"a gamepad", dl::Key::GamepadB, true, "pad A: play \u00b7 pad B: settings \u00b7 LB / RB: drift"},
        {"a touch", dl::Key::Unknown, false, nullptr},
        {"a keyboard", dl::Key::Tab, true, "Enter: play \u00b7 Esc: settings \u00b7 A / D: drift"},
    };
    EXPECT_TRUE(shown()) << "a desktop shows its keys before any input";
    for (const Case& c : cases) {
        UseInput(c.key);
        Step();
        EXPECT_EQ(shown(), c.shown) << c.what;
        if (c.text) EXPECT_EQ(TextAt(menu, "KeyHint/Text"), c.text) << c.what;
    }
    // A rebound key shows at once.
    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    ASSERT_TRUE(s.controls.Rebind(dl::Action::DriftLeft, dl::Key::Q));
    ASSERT_TRUE(s.controls.Rebind(dl::Action::Confirm, dl::Key::E));
    dl::PlayerSettingsStore::Set(s);
    Step();
    EXPECT_EQ(TextAt(menu, "KeyHint/Text"), "E: play \u00b7 Esc: settings \u00b7 Q / D: drift");
    // The browser on a phone: touch before anything, so no keyboard hint at all.
    dl::Input::Get().SetLastDevice(dl::InputDevice::Touch);
    Step();
    EXPECT_FALSE(shown());
}

// The free-drive line and the tutorial's pause note are sentences: they name the
// player's keys or pad buttons where the fixed ones stood, and after a touch only the
// screen's halves; in another language the sentence and the key names are its own.
TEST_F(ControlsTest, TheFreeDriveLineAndTheTutorialNoteNameTheKeysInUse) {
    dl::SceneObject* overlay = Place("ui/FreeDriveOverlay");
    dl::SceneObject* pause = Place("ui/PauseScreen");
    ASSERT_NE(pause->FindChild("Panel/TutorialNote"), nullptr);
    pause->FindChild("Panel/TutorialNote")->SetActive(true);
    Step();
    auto drive = [&] { return ShownAt(overlay, "Hint/Text"); };
    auto note = [&] { return ShownAt(pause, "Panel/TutorialNote"); };
    auto band = [&] { return overlay->FindChild("Hint")->GetComponent<dl::Graphic>()->Shown(); };
    EXPECT_EQ(drive(), "Hold A or D, a half of the screen or the stick to drift  \u00b7  Esc: back")
        << "a desktop names the standing keys before any input";
    EXPECT_EQ(note(), "Hold the left or the right half of the screen (or A / D) to drift that way; "
                      "let go to straighten up.");

    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    ASSERT_TRUE(s.controls.Rebind(dl::Action::DriftLeft, dl::Key::Q));
    ASSERT_TRUE(s.controls.Rebind(dl::Action::Back, dl::Key::Backspace));
    ASSERT_TRUE(s.controls.Rebind(dl::Action::DriftRight, dl::Key::GamepadX));
    dl::PlayerSettingsStore::Set(s);
    struct Case {
        const char* what;
        dl::Key key;  // Unknown: a touch
        const char* drive;
        const char* note;
    } cases[] = {
        {"a rebound key", dl::Key::Tab, "Hold Q or D, a half of the screen or the stick to drift  \u00b7  Bksp: back",
         "Hold the left or the right half of the screen (or Q / D) to drift that way; let go to straighten up."},
        {"a pad button", dl::Key::GamepadY,
         "Hold LB or pad X, a half of the screen or the stick to drift  \u00b7  pad B: back",
         "Hold the left or the right half of the screen (or LB / pad X) to drift that way; let go to straighten up."},
        {"a touch", dl::Key::Unknown, "Hold a half of the screen to drift",
         "Hold the left or the right half of the screen to drift that way; let go to straighten up."},
    };
    for (const Case& c : cases) {
        UseInput(c.key);
        Step();
        EXPECT_EQ(drive(), c.drive) << c.what;
        EXPECT_EQ(note(), c.note) << c.what;
        EXPECT_TRUE(band()) << c.what << ": the line stays, since it says how to steer";
    }

    ASSERT_TRUE(dl::i18n::UseLanguage("fr", DRIFTLINE_TEST_LOCALE_DIR));
    dl::PlayerSettingsStore::Reset();
    ApplyPlayerControls(dl::PlayerSettingsStore::Get());
    Tap(dl::Key::Tab);
    Step();
    EXPECT_EQ(drive(), "Maintenez A ou D, une moiti\u00e9 de l\u2019\u00e9cran ou le stick pour drifter  \u00b7  "
                       "\u00c9chap\u00a0: retour");
    EXPECT_EQ(note(), "Maintenez la moiti\u00e9 gauche ou droite de l\u2019\u00e9cran (ou A / D) pour drifter de ce "
                      "c\u00f4t\u00e9\u00a0; rel\u00e2chez pour repartir tout droit.");
}

TEST_F(ControlsTest, InAnotherLanguageTheControlsAndTheHintsReadInIt) {
    ASSERT_TRUE(dl::i18n::UseLanguage("de", DRIFTLINE_TEST_LOCALE_DIR));
    dl::SceneObject* settings = Place("ui/SettingsView");
    dl::SceneObject* menu = Place("ui/MainMenu");
    Step();
    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.Open"));
    Step();
    EXPECT_EQ(ShownAt(settings, "Controls/DriftLeft/Keys/Label"), "A / Links");
    EXPECT_EQ(ShownAt(settings, "Controls/Confirm/Keys/Label"), "Enter / Leertaste");
    EXPECT_EQ(ShownAt(settings, "Controls/DriftRight/Pad/Label"), "RB / Pad rechts");
    EXPECT_EQ(ShownAt(settings, "Controls/DriftLeft/Caption"), "LINKS DRIFTEN");
    ASSERT_TRUE(dl::UiActions::Invoke("ControlsScreen.PickKey(0)"));
    Step();
    EXPECT_EQ(ShownAt(settings, "Controls/Status"), "Drücke eine Taste für LINKS DRIFTEN (Esc bricht ab).");
    Tap(dl::Key::Right);  // drift right's
    EXPECT_EQ(ShownAt(settings, "Controls/Status"),
              "Rechts gehört schon zu RECHTS DRIFTEN. Drücke eine andere (Esc bricht ab).");
    Tap(dl::Key::Escape);
    EXPECT_EQ(ShownAt(settings, "Controls/Status"), "Nichts geändert.");

    EXPECT_EQ(ShownAt(menu, "KeyHint/Text"), "Enter: spielen \u00b7 Esc: Einstellungen \u00b7 A / D: driften");
    Tap(dl::Key::GamepadA);
    EXPECT_EQ(ShownAt(menu, "KeyHint/Text"), "Pad A: spielen \u00b7 Pad B: Einstellungen \u00b7 LB / RB: driften");
    // Back in English, the hint reads in English at once.
    dl::i18n::UseSource();
    Step();
    EXPECT_EQ(ShownAt(menu, "KeyHint/Text"), "pad A: play \u00b7 pad B: settings \u00b7 LB / RB: drift");
}
