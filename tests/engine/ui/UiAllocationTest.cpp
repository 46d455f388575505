// A steady HUD frame allocates nothing: layout, text that did not change, images,
// a slider, a held button, a rotating spinner, the GUI pass and the pointer handling.
// The program links the allocation counter, which replaces operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEffects.h"
#include "tests/support/AllocationCounter.h"



using namespace dl;

namespace {

// Builds a HUD, runs 30 frames to fill caches and buffers, then counts heap allocations over 120
// more and expects none. Each frame handles input, steps the world, changes the widgets, draws the
// UI and runs the GUI pass. The component here draws a moving sprite in that last pass, into the
// same quad list as the UI.
class CoinFlight : public Component {
public:
    std::shared_ptr<Texture> sprite = std::make_shared<Texture>(8, 8, Rgba32{255, 220, 0, 255});
    float x = 100;
    void GuiPass() override {
        x += 1;
        Gui::DrawTexture({x, 50, 20, 20}, sprite.get());
    }
};

class SteadyHud : public uitest::UiScene {};

TEST_F(SteadyHud, SteadyFramesAllocateNothing) {
    SetScreen(1080, 1920);
    // 1920 pixels over a reference height of 800 gives 2.4 pixels per unit.
    SceneObject* canvas = MakeCanvas(800);
    SceneObject* coins = MakeWidget(canvas, "Coins", {-20, -20}, {200, 60}, {1, 1}, {1, 1}, {1, 1});
    auto* amount = coins->AddComponent<Text>();
    amount->SetText("1234");
    amount->bestFit = true;
    coins->AddComponent<Shadow>();
    SceneObject* health = MakeWidget(canvas, "Health", {0, -100}, {300, 30}, {0.5f, 1}, {0.5f, 1});
    auto* slider = health->AddComponent<Slider>();
    SceneObject* fill = MakeWidget(health, "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    fill->AddComponent<Image>()->color = {1, 0, 0, 1};
    slider->fillRect = fill->GetComponent<UiRect>();
    // 400 units are 960 pixels from the bottom-left corner, so the pointer held at (100, 100) lies
    // inside this button.
    SceneObject* left = MakeWidget(canvas, "Left", {0, 0}, {400, 400}, {0, 0}, {0, 0}, {0, 0});
    left->AddComponent<Image>();
    auto* button = left->AddComponent<Button>();
    button->onPress = {"GameControlUI.PressedLeftButton"};
    UiActions::Register("GameControlUI.PressedLeftButton", [] {});
    SceneObject* spinner = MakeWidget(canvas, "Spinner", {0, 0}, {64, 64});
    auto* spin = spinner->AddComponent<Image>();
    spin->type = ImageType::Filled;
    spin->fillMethod = FillMethod::Radial360;
    spin->fillAmount = 0.7f;
    world.CreateObject("Coin")->AddComponent<CoinFlight>();

    ScreenQuads& out = quads;
    Gui::SetTarget(&out);
    float health01 = 1;
    auto frame = [&](int i) {
        Input::Get().BeginFrame();
        UiSystem::Get().HandlePointer(Input::Get());
        world.Step(1.0f / 60);
        // The value drops by 0.001 each frame, from 1 to 0.85 after 150 frames, so the fill really
        // changes while allocations are counted.
        slider->SetValue(health01 -= 0.001f);
        amount->SetText("1234");  // the same text written every frame, as counters do
        // The angle alternates between 0 and -200 / 60 = -3.33 degrees, so the warm-up has already
        // met both.
        spinner->transform.SetLocalEulerAngles({0, 0, -200.0f * (i % 2) / 60});
        UiSystem::Get().Draw(out);
        world.RunGuiPass();
    };
    Input::Get().SetPointer({100, 100}, true);  // the steering button stays held
    for (int i = 0; i < 30; ++i) frame(i);  // warm-up: glyphs, buffers, spinner copies
    ASSERT_NE(UiSystem::Get().Pressed(), nullptr);
    size_t drawn = out.Size();
    EXPECT_GT(drawn, 8u);

    long allocations = 0;
    {
        // The counter covers only the frames. The checks stay outside its scope, so nothing they
        // allocate is counted.
        testsupport::AllocationCounter counter;
        for (int i = 30; i < 150; ++i) frame(i);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(out.Size(), drawn);
    // The target is shared state and the list belongs to this fixture, so it is detached before
    // the fixture goes.
    Gui::SetTarget(nullptr);
    // Input is shared too; the release and the extra BeginFrame keep the held pointer from
    // reaching a later test.
    Input::Get().SetPointer({100, 100}, false);
    Input::Get().BeginFrame();
}

}  // namespace
