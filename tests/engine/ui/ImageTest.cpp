// Images: fill amounts for bars and spinners, aspect fitting, effects under the
// graphic, group alpha, and rotated images drawn through their resampled copy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEffects.h"

using namespace dl;

namespace {

class ImageScene : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas();
    }
    Image* MakeImage(Vec2 size, Vec2 pos = {0, 0}) {
        SceneObject* o = MakeWidget(canvas, "Image", pos, size);
        return o->AddComponent<Image>();
    }
    // Opaque texels of a drawn quad's texture inside its uv rectangle.
    static int Opaque(const ScreenQuad& q) {
        const Texture* t = q.texture;
        int n = 0;
        int w = static_cast<int>(std::lround(q.uv.u1 * t->Width())), h = static_cast<int>(std::lround(q.uv.v1 * t->Height()));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += t->GetPixel(x, y).a > 0;
        return n;
    }
    SceneObject* canvas = nullptr;
};

TEST_F(ImageScene, LinearFillsCutTheBoxAndTheTexture) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        ScreenRect rect;  // the 200 x 100 image sits at (300, 250)
        UvRect uv;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {300, 250, 50, 100}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, 1, 0.25f, {450, 250, 50, 100}, {0.75f, 0, 1, 1}},
        {FillMethod::Vertical, 0, 0.5f, {300, 250, 200, 50}, {0, 0, 1, 0.5f}},
        {FillMethod::Vertical, 1, 0.5f, {300, 300, 200, 50}, {0, 0.5f, 1, 1}},
        {FillMethod::Horizontal, 0, 7.0f, {300, 250, 200, 100}, {0, 0, 1, 1}},  // clamped to full
    };
    Image* img = MakeImage({200, 100});
    img->type = ImageType::Filled;
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        const auto& q = DrawFrame();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].rect, c.rect);
        EXPECT_EQ(q[0].uv, c.uv);
    }
    for (float empty : {0.0f, -1.0f}) {
        img->fillAmount = empty;
        EXPECT_TRUE(DrawFrame().empty());
    }
}

TEST_F(ImageScene, RadialFillCoversItsShareOfTheBox) {
    Image* img = MakeImage({64, 64});
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    const int total = 64 * 64;
    for (float amount : {0.125f, 0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(amount);
        img->fillAmount = amount;
        const auto& q = DrawFrame();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(Opaque(q[0]), amount * total, 0.02 * total);
    }
    // Clockwise from the bottom: a quarter fills the lower-left quadrant.
    img->fillAmount = 0.25f;
    const auto& q = DrawFrame();
    const Texture* t = q[0].texture;
    EXPECT_GT(t->GetPixel(10, 10).a, 0);
    EXPECT_EQ(t->GetPixel(54, 10).a, 0);
    EXPECT_EQ(t->GetPixel(10, 54).a, 0);
    img->fillClockwise = false;
    const auto& q2 = DrawFrame();
    EXPECT_GT(q2[0].texture->GetPixel(54, 10).a, 0);
    EXPECT_EQ(q2[0].texture->GetPixel(10, 10).a, 0);
}

TEST_F(ImageScene, RotatedImageIsResampledIntoItsBoundingBox) {
    auto tex = std::make_shared<Texture>(8, 8, Rgba32{255, 255, 255, 255});
    Image* img = MakeImage({100, 100});
    img->SetTexture(tex);
    img->Object().transform.SetLocalEulerAngles({0, 0, 45});
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].rect.width, 100 * std::sqrt(2.0f), 2);
    EXPECT_NEAR(q[0].rect.x + q[0].rect.width / 2, 400, 1);
    // A diamond: about half of the bounding square, the corners empty.
    int w = static_cast<int>(q[0].rect.width);
    EXPECT_NEAR(Opaque(q[0]), w * w / 2, w * w * 0.03);
    EXPECT_EQ(q[0].texture->GetPixel(1, 1).a, 0);
    EXPECT_GT(q[0].texture->GetPixel(w / 2, w / 2).a, 0);
    EXPECT_NE(q[0].texture, tex.get());
}

TEST_F(ImageScene, PreserveAspectFitsTheTextureInside) {
    Image* img = MakeImage({200, 100});
    img->SetTexture(std::make_shared<Texture>(10, 10, Rgba32{255, 255, 255, 255}));
    img->preserveAspect = true;
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].rect, (ScreenRect{350, 250, 100, 100}));
}

TEST_F(ImageScene, EffectsDrawUnderTheGraphicAndGroupsFadeEverything) {
    Image* img = MakeImage({100, 100});
    img->color = {1, 1, 1, 0.5f};
    auto* shadow = img->Object().AddComponent<Shadow>();
    shadow->effectDistance = {4, -4};
    shadow->effectColor = {0, 0, 0, 0.8f};
    auto* outline = img->Object().AddComponent<Outline>();
    outline->effectDistance = {2, 2};
    outline->useGraphicAlpha = false;
    outline->effectColor = {1, 0, 0, 1};
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].rect, (ScreenRect{354, 246, 100, 100}));
    EXPECT_FLOAT_EQ(q[0].color.a, 0.4f);  // 0.8 of the graphic's alpha
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(q[i].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(q[5].rect, (ScreenRect{350, 250, 100, 100}));  // the graphic itself last, on top

    auto* group = canvas->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    shadow->SetEnabled(false);
    outline->SetEnabled(false);
    const auto& faded = DrawFrame();
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_FLOAT_EQ(faded[0].color.a, 0.25f);
    group->alpha = 0;
    EXPECT_TRUE(DrawFrame().empty());
}

TEST_F(ImageScene, HiddenObjectsAndDisabledGraphicsAreNotDrawn) {
    Image* a = MakeImage({10, 10});
    Image* b = MakeImage({10, 10});
    EXPECT_EQ(DrawFrame().size(), 2u);
    a->SetEnabled(false);
    b->Object().SetActive(false);
    EXPECT_TRUE(DrawFrame().empty());
    canvas->SetActive(false);
    a->SetEnabled(true);
    b->Object().SetActive(true);
    EXPECT_TRUE(DrawFrame().empty());
}

}  // namespace
