// The GUI pass: y-down GUI rectangles land as bottom-left screen quads after the
// canvases, with the GUI colours, which start each frame white.
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"

using namespace dl;

namespace {

class GuiPass : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Gui::SetTarget(&quads);
    }
    void TearDown() override {
        Gui::SetTarget(nullptr);
        UiScene::TearDown();
    }
};

// Draws a flying coin from its GUI pass, as a collected coin does.
class FlyingCoin : public Component {
public:
    std::shared_ptr<Texture> sprite = std::make_shared<Texture>(4, 4, Rgba32{255, 255, 0, 255});
    Vec2 targetPos{100, 500};  // pixels, y up
    float size = 20;
    void GuiPass() override {
        float H = static_cast<float>(Input::Get().ScreenHeight());
        Gui::DrawTexture({targetPos.x - size, H - targetPos.y - 0.5f * size, size, size}, sprite.get());
    }
};

TEST_F(GuiPass, GuiRectanglesAreFlippedToBottomLeftScreenQuads) {
    auto tex = std::make_shared<Texture>(2, 2);
    struct Case {
        Gui::Rect gui;
        ScreenRect screen;  // on a 600-pixel-high screen
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 590, 10, 10}},
        {{50, 100, 30, 20}, {50, 480, 30, 20}},
        {{-20, -20, 20, 20}, {-20, 600, 20, 20}},  // the off-screen warm-up draw stays off-screen
    };
    world.Step(1.0f / 60);
    for (const Case& c : cases) {
        Gui::DrawTexture(c.gui, tex.get());
        ASSERT_FALSE(quads.Quads().empty());
        EXPECT_EQ(quads.Quads().back().rect, c.screen);
        EXPECT_EQ(quads.Quads().back().texture, tex.get());
    }
    size_t n = quads.Size();
    Gui::DrawTexture({0, 0, 10, 10}, nullptr);
    EXPECT_EQ(quads.Size(), n);
}

TEST_F(GuiPass, GuiQuadsComeAfterTheCanvasesAndTakeTheGuiColour) {
    SceneObject* canvas = MakeCanvas();
    MakeWidget(canvas, "Counter", {0, 0}, {100, 100})->AddComponent<Image>();
    SceneObject* coin = world.CreateObject("Coin");
    auto* flying = coin->AddComponent<FlyingCoin>();
    world.Step(1.0f / 60);
    UiSystem::Get().Draw(quads);
    Gui::SetColor({1, 1, 1, 0.5f});
    world.RunGuiPass();
    ASSERT_EQ(quads.Size(), 2u);
    EXPECT_EQ(quads.Quads()[1].texture, flying->sprite.get());
    EXPECT_EQ(quads.Quads()[1].rect, (ScreenRect{80, 490, 20, 20}));
    EXPECT_FLOAT_EQ(quads.Quads()[1].color.a, 0.5f);

    // Next frame the colours are white again.
    world.Step(1.0f / 60);
    world.RunGuiPass();
    ASSERT_EQ(quads.Size(), 1u);
    EXPECT_EQ(quads.Quads()[0].color, (Color{1, 1, 1, 1}));
}

TEST_F(GuiPass, BoxWithTransparentBackgroundShowsOnlyItsContent) {
    auto picture = std::make_shared<Texture>(237, 237);
    world.Step(1.0f / 60);
    Gui::Box({100, 100, 300, 200}, picture.get());
    ASSERT_EQ(quads.Size(), 2u);
    EXPECT_EQ(quads.Quads()[0].texture, nullptr);  // the backdrop
    // Content scaled down to fit inside the padding, centred, aspect kept.
    const ScreenRect& r = quads.Quads()[1].rect;
    EXPECT_FLOAT_EQ(r.height, 200 - 2 * Gui::kBoxPadding);
    EXPECT_FLOAT_EQ(r.width, r.height);
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 250);

    Gui::SetBackgroundColor({0, 0, 0, 0});
    Gui::Box({100, 100, 300, 200}, picture.get());
    ASSERT_EQ(quads.Size(), 3u);
    EXPECT_EQ(quads.Quads()[2].texture, picture.get());
}

}  // namespace
