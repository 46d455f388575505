// Keyboard focus on a screen: the first arrow key focuses the screen's first (or its
// chosen) widget and shows the frame round it, arrows move to the nearest widget that
// way, Enter presses the focused one a frame later, the pointer takes the frame away,
// and a screen shown later (a dialog) has the keys, without what its shade covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace {

using namespace dl;

class Focus : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas();
        screen = MakeWidget(canvas, "Screen", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        nav = screen->AddComponent<FocusNavigator>();
        nav->frame = MakeFrame(screen);
    }
    SceneObject* MakeFrame(SceneObject* parent) {
        SceneObject* f = MakeWidget(parent, "Frame", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        f->AddComponent<Image>();
        f->SetActive(false);
        return f;
    }
    Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 at) {
        SceneObject* o = MakeWidget(parent, name, at, {120, 40});
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick = {"Test." + name};
        UiActions::Register("Test." + name, [this, name] { clicks.push_back(name); });
        return b;
    }
    void Key(dl::Key key) {
        Input::Get().SetKey(key, true);
        Input::Get().BeginFrame();
        DrawFrame();
        Input::Get().SetKey(key, false);
        Input::Get().BeginFrame();
        DrawFrame();
    }
    std::string FramedName() const {
        SceneObject* f = nav->frame.Get();
        return f && f->ActiveInHierarchy() && f->Parent() ? f->Parent()->Name() : "";
    }

    SceneObject* canvas = nullptr;
    SceneObject* screen = nullptr;
    FocusNavigator* nav = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(Focus, ArrowsWalkTheWidgetsAndEnterPressesTheFramedOne) {
    MakeButton(screen, "Top", {0, 100});
    Button* middle = MakeButton(screen, "Middle", {0, 0});
    MakeButton(screen, "Right", {200, 10});
    MakeButton(screen, "Bottom", {0, -100});
    DrawFrame();
    EXPECT_EQ(FramedName(), "") << "no frame before a key";
    nav->firstFocus = middle;
    struct Step {
        dl::Key key;
        const char* framed;
    } steps[] = {{Key::Down, "Middle"}, {Key::Down, "Bottom"}, {Key::Up, "Middle"}, {Key::Right, "Right"},
                 {Key::Left, "Middle"}, {Key::Up, "Top"}, {Key::Up, "Top"}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(FramedName(), s.framed) << "after " << KeyName(s.key);
    }
    EXPECT_TRUE(FocusNavigator::Focusing());
    Key(Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"Top"});

    // The pointer takes over: the frame goes, and Enter is left to the screen's shortcuts.
    Pointer({10, 10}, true);
    DrawFrame();
    Pointer({10, 10}, false);
    EXPECT_EQ(FramedName(), "");
    EXPECT_FALSE(FocusNavigator::Focusing());
    Key(Key::Enter);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Focus, ADialogShownLaterHasTheKeysAndItsShadeHidesWhatIsUnderIt) {
    MakeButton(screen, "Play", {0, 0});
    DrawFrame();
    // The dialog: a pointer-catching shade over everything, then its own button.
    SceneObject* dialog = MakeWidget(canvas, "Dialog", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    dialog->AddComponent<FocusNavigator>()->frame = MakeFrame(dialog);
    auto* inner = dialog->GetComponent<FocusNavigator>();
    MakeButton(dialog, "Behind", {0, 200});
    SceneObject* shade = MakeWidget(dialog, "Shade", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    shade->AddComponent<Image>()->raycastTarget = true;
    auto* toggle = MakeWidget(dialog, "Sound", {0, -50}, {96, 44})->AddComponent<Toggle>();
    toggle->Object().AddComponent<Image>();
    DrawFrame();
    EXPECT_EQ(FocusNavigator::Current(), inner);
    Key(Key::Down);
    EXPECT_EQ(FramedName(), "") << "the screen under the dialog keeps no frame";
    ASSERT_TRUE(inner->Focused());
    EXPECT_EQ(inner->Focused()->Object().Name(), "Sound") << "not the button under the shade";
    Key(Key::Up);
    EXPECT_EQ(inner->Focused()->Object().Name(), "Sound");
    Key(Key::Space);
    EXPECT_FALSE(toggle->IsOn()) << "a focused switch flips";

    dialog->SetActive(false);
    DrawFrame();
    EXPECT_EQ(FocusNavigator::Current(), nav);
    Key(Key::Down);
    EXPECT_EQ(FramedName(), "Play");
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
