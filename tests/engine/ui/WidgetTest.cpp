// Buttons, toggles and sliders under the pointer: press, release and click, the
// topmost widget winning, the shown state of toggles against their handlers.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace dl;

namespace {

// Builds small widget trees on one canvas, feeds them pointer presses and releases, and compares
// what the UI reports with what was expected. The buttons' handlers append their names to one
// shared list, so a test checks which events arrived and in what order, and clears the list when
// it starts a new gesture. Toggles, tints and sliders are checked through their own state or
// through the quads a drawn frame returns. Points are screen pixels: a widget placed at 0, 0 has
// its centre at 400, 300.
class Widgets : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas();
    }
    // A button named A sends Test.APress, Test.ARelease and Test.AClick, so the names must differ
    // within a test for the recorded list to tell buttons apart.
    Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        SceneObject* o = MakeWidget(parent, name, pos, size);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick = {"Test." + name + "Click"};
        b->onPress = {"Test." + name + "Press"};
        b->onRelease = {"Test." + name + "Release"};
        for (const char* what : {"Click", "Press", "Release"}) {
            std::string op = "Test." + name + what;
            // The name is captured by value because it goes out of scope with this loop pass. The
            // fixture is captured by pointer, so the handler may run only while the test is alive.
            UiActions::Register(op, [this, op] { calls.push_back(op); });
        }
        return b;
    }
    void Tap(Vec2 p) {
        Pointer(p, true);
        Pointer(p, false);
    }
    SceneObject* canvas = nullptr;
    std::vector<std::string> calls;
};

TEST_F(Widgets, ClickNeedsPressAndReleaseOverTheSameButton) {
    MakeButton(canvas, "A", {-100, 0}, {100, 100});
    MakeButton(canvas, "B", {100, 0}, {100, 100});
    // A spans x 250 to 350 and B 450 to 550, so the first two points are their centres and the
    // third misses both.
    Vec2 overA{300, 300}, overB{500, 300}, nowhere{10, 10};

    Tap(overA);
    EXPECT_EQ(calls, (std::vector<std::string>{"Test.APress", "Test.ARelease", "Test.AClick"}));

    calls.clear();
    Pointer(overA, true);
    Pointer(overB, false);  // released over another button: A lets go, nobody clicks
    EXPECT_EQ(calls, (std::vector<std::string>{"Test.APress", "Test.ARelease"}));

    calls.clear();
    Pointer(nowhere, true);
    Pointer(overB, false);  // pressed on nothing
    EXPECT_TRUE(calls.empty());

    calls.clear();
    Pointer(overA, true);
    dl::Input::Get().MovePointer(nowhere);
    Pointer(overA, false);  // wandered off and came back before letting go
    EXPECT_EQ(calls, (std::vector<std::string>{"Test.APress", "Test.ARelease", "Test.AClick"}));
}

// Each tint is read after a DrawFrame that follows the change of state.
TEST_F(Widgets, HeldButtonShowsThePressedTintOnlyWhileHeldOver) {
    Button* a = MakeButton(canvas, "A", {0, 0}, {100, 100});
    auto* img = a->Object().GetComponent<Image>();
    DrawFrame();
    EXPECT_EQ(img->Tint(), a->normalColor);
    Pointer({400, 300}, true);
    DrawFrame();
    EXPECT_EQ(img->Tint(), a->pressedColor);
    // A move with no press or release is fed to the UI by hand: move, begin the input frame, then
    // let the UI handle it.
    dl::Input::Get().MovePointer({10, 10});
    dl::Input::Get().BeginFrame();
    UiSystem::Get().HandlePointer(dl::Input::Get());
    DrawFrame();
    EXPECT_EQ(img->Tint(), a->normalColor);
    Pointer({10, 10}, false);
    a->interactable = false;
    DrawFrame();
    EXPECT_EQ(img->Tint(), a->disabledColor);
}

TEST_F(Widgets, TopmostWidgetWinsAndInactiveOnesAreIgnored) {
    Button* under = MakeButton(canvas, "Under", {0, 0}, {200, 200});
    Button* over = MakeButton(canvas, "Over", {0, 0}, {100, 100});  // later sibling: drawn on top
    // Over spans x 350 to 450 and Under 300 to 500, so 480 lies on Under alone.
    Vec2 centre{400, 300}, edge{480, 300};

    EXPECT_EQ(UiSystem::Get().HitTest(centre).widget, over);
    EXPECT_EQ(UiSystem::Get().HitTest(edge).widget, under);

    // A label inside the top button belongs to it.
    SceneObject* label = MakeWidget(&over->Object(), "Label", {0, 0}, {50, 20});
    label->AddComponent<Text>();
    EXPECT_EQ(UiSystem::Get().HitTest(centre).widget, over);

    // Hiding the button takes its label out of the hit test too, or the label would still answer
    // for it at the centre.
    over->Object().SetActive(false);
    EXPECT_EQ(UiSystem::Get().HitTest(centre).widget, under);
    over->Object().SetActive(true);

    // Graphics that ignore the pointer let it through.
    over->Object().GetComponent<Image>()->raycastTarget = false;
    // The label must let the pointer through as well, since a hit on it counts as a hit on the
    // button.
    label->GetComponent<Text>()->raycastTarget = false;
    EXPECT_EQ(UiSystem::Get().HitTest(centre).widget, under);
    over->Object().GetComponent<Image>()->raycastTarget = true;

    // A higher sort order puts a whole canvas on top, whatever the creation order.
    SceneObject* top = MakeCanvas(0, 5);
    Button* modal = MakeButton(top, "Modal", {0, 0}, {400, 400});
    EXPECT_EQ(UiSystem::Get().HitTest(centre).widget, modal);
    // The modal button still covers the centre, so only the order of the canvases decides. The
    // label still ignores the pointer, and Over is hit through its image alone.
    top->GetComponent<Canvas>()->sortOrder = -5;
    EXPECT_EQ(UiSystem::Get().HitTest(centre).widget, over);
}

// The list is not cleared between the taps, so the final comparison also shows that the earlier
// ones added nothing.
TEST_F(Widgets, DisabledWidgetsBlockButDoNotRespond) {
    MakeButton(canvas, "Under", {0, 0}, {200, 200});
    Button* over = MakeButton(canvas, "Over", {0, 0}, {100, 100});
    over->interactable = false;
    Tap({400, 300});
    EXPECT_TRUE(calls.empty());  // neither the greyed button nor the one behind it

    // A group that switches interaction off does the same; one that does not block
    // lets the pointer reach the button behind.
    over->interactable = true;
    auto* group = over->Object().AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({400, 300});
    EXPECT_TRUE(calls.empty());
    // The group stays non-interactive; only its blocking is switched off.
    group->blocksPointer = false;
    Tap({400, 300});
    EXPECT_EQ(calls, (std::vector<std::string>{"Test.UnderPress", "Test.UnderRelease", "Test.UnderClick"}));
}

TEST_F(Widgets, ButtonHiddenWhileHeldGetsNoEvents) {
    Button* a = MakeButton(canvas, "A", {0, 0}, {100, 100});
    Pointer({400, 300}, true);
    a->Object().SetActive(false);
    // The release comes at the spot where the button was, yet it brings neither a release nor a
    // click, and the UI no longer holds a pressed widget.
    Pointer({400, 300}, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"Test.APress"}));
    EXPECT_EQ(UiSystem::Get().Pressed(), nullptr);
}

TEST_F(Widgets, ToggleShownStateFromCodeNeverCallsItsHandler) {
    SceneObject* o = MakeWidget(canvas, "Sound", {0, 0}, {100, 100});
    o->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    SceneObject* mark = MakeWidget(o, "Check", {0, 0}, {50, 50});
    auto* check = mark->AddComponent<Image>();
    toggle->graphic = check;
    std::vector<bool> got;
    int plainCalls = 0;
    UiActions::RegisterBool("Test.Sound", [&](bool v) { got.push_back(v); });
    UiActions::Register("Test.ToggleSound", [&] { ++plainCalls; });
    // One change runs both handlers: the first is given the new value, the second takes no
    // argument.
    toggle->onValueChanged = {"Test.Sound", "Test.ToggleSound"};

    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(true);
    // The state goes on and then off again, so there were changes to report, and still neither
    // handler ran.
    toggle->SetIsOn(false);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(plainCalls, 0);
    EXPECT_FALSE(check->Shown());

    Tap({400, 300});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(got, (std::vector<bool>{true}));
    EXPECT_EQ(plainCalls, 1);
    EXPECT_TRUE(check->Shown());
    // This tap lands where the check mark is now shown and still flips the toggle beneath it.
    Tap({400, 300});
    EXPECT_EQ(got, (std::vector<bool>{true, false}));
    EXPECT_EQ(DrawFrame().size(), 1u);  // the check mark is not drawn while off
}

TEST_F(Widgets, AToggleHidesItsMarkWithEverythingUnderIt) {
    // A switch: the track, an "OFF" caption, and the knob with its own "ON" label;
    // only one of the two words shows.
    SceneObject* o = MakeWidget(canvas, "Switch", {0, 0}, {100, 40});
    o->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    SceneObject* off = MakeWidget(o, "Off", {0, 0}, {100, 40});
    auto* offText = off->AddComponent<Text>();
    offText->SetText("OFF");
    toggle->offGraphic = offText;
    SceneObject* knob = MakeWidget(o, "On", {0, 0}, {100, 40});
    toggle->graphic = knob->AddComponent<Image>();
    SceneObject* label = MakeWidget(knob, "Label", {0, 0}, {100, 40});
    auto* onText = label->AddComponent<Text>();
    onText->SetText("ON");
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        toggle->SetIsOnWithoutNotify(on);
        const std::size_t drawn = DrawFrame().size();
        EXPECT_EQ(onText->Shown(), on);
        EXPECT_EQ(offText->Shown(), !on);
        EXPECT_EQ(drawn, on ? 1u + 1u + 2u : 1u + 3u) << "the track, then the knob and its two letters or the three of OFF";
    }
}

TEST_F(Widgets, SliderClampsAndDrivesItsFill) {
    SceneObject* o = MakeWidget(canvas, "Health", {0, 0}, {200, 20});
    auto* slider = o->AddComponent<Slider>();
    // The fill has no size of its own; its extent comes from the slider. The slider object has no
    // image, so the fill is the only quad that can be drawn.
    SceneObject* fill = MakeWidget(o, "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    fill->AddComponent<Image>();
    slider->fillRect = fill->GetComponent<UiRect>();

    slider->SetValue(0.25f);
    auto q = DrawFrame();
    ASSERT_EQ(q.size(), 1u);
    // The slider spans x 300 to 500, and a quarter of its 200 pixels is 50, measured from the left
    // edge.
    EXPECT_EQ(q[0].rect, (ScreenRect{300, 290, 50, 20}));
    slider->SetValue(1.7f);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    // At zero the fill has no width and gives no quad.
    EXPECT_TRUE(DrawFrame().empty());

    // A filled image as the fill takes the value as its fill amount instead.
    auto* img = fill->GetComponent<Image>();
    img->type = ImageType::Filled;
    slider->minValue = 10;
    slider->maxValue = 20;
    // The range is set first because the value is clamped to it. 15 lies halfway from 10 to 20,
    // which gives 0.5.
    slider->SetValue(15);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.5f);
}

}  // namespace
