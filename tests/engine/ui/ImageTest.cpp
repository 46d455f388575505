// Images: fill amounts for bars and spinners, aspect fitting, effects under the
// graphic, group alpha, turned and radially filled images as GPU quads, nine-slice.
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

// Each test adds widgets to one shared canvas, changes their fields, then calls DrawFrame and
// checks the quads it hands back: their number, order, rectangle, uv, colour and turn. The checks
// are on this draw list, so no pixels of a finished frame are compared.
class ImageScene : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas();
    }
    // With the default position the box is centred on (400, 300), which the expected rectangles
    // below build on: a 200 x 100 image has its lower-left corner at (400 - 100, 300 - 50) = (300,
    // 250).
    Image* MakeImage(Vec2 size, Vec2 pos = {0, 0}) {
        SceneObject* o = MakeWidget(canvas, "Image", pos, size);
        return o->AddComponent<Image>();
    }
    // Opaque texels of a drawn quad's texture inside its uv rectangle.
    static int Opaque(const ScreenQuad& q) {
        const Texture* t = q.texture;
        int n = 0;
        // Rounding turns the uv edge into a whole number of texels, so a float product just under
        // 32 still counts 32 columns. The quad must have a texture.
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
    // Origin 0 keeps the left or bottom end, origin 1 the right or top. A quarter of 200 is 50
    // wide, so from the right it starts at 500 - 50 = 450 and shows u from 0.75 to 1. The uv is
    // cut with the box, so the picture is cropped and not squeezed.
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
        // SetFill takes all three settings together. The direction is handed back unchanged
        // because these cases vary only method and origin.
        img->SetFill(c.method, c.origin, img->fillClockwise);
        img->SetFillAmount(c.amount);
        const auto& q = DrawFrame();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].rect, c.rect);
        EXPECT_EQ(q[0].uv, c.uv);
    }
    // An empty bar gives no quad at all, not one of zero width, and an amount below zero counts as
    // empty.
    for (float empty : {0.0f, -1.0f}) {
        img->SetFillAmount(empty);
        EXPECT_TRUE(DrawFrame().empty());
    }
}

TEST_F(ImageScene, RadialFillIsOneQuadCutByItsShareOfATurn) {
    auto tex = std::make_shared<Texture>(8, 8, Rgba32{255, 255, 255, 255});
    Image* img = MakeImage({64, 64});
    img->SetTexture(tex);
    img->type = ImageType::Filled;
    // Origin and direction keep their defaults here, and the start angle and the clockwise
    // quadrant checked below depend on them.
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.25f;
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].texture, tex.get()) << "drawn from its own texture, nothing resampled";
    EXPECT_EQ(q[0].rect, (ScreenRect{368, 268, 64, 64}));
    EXPECT_EQ(q[0].radialFill, 0.25f);
    EXPECT_EQ(q[0].fillStart, -90) << "from the bottom";
    // The share of the box the cut keeps, measured on a grid of the box's points.
    auto covered = [](const ScreenQuad& quad, Vec2 at) { return InRadialFill(at, quad.radialFill, quad.fillStart, quad.fillClockwise); };
    for (float amount : {0.125f, 0.5f, 0.75f}) {
        img->SetFillAmount(amount);
        const ScreenQuad cut = DrawFrame()[0];
        int in = 0, all = 0;
        // The samples sit at odd hundredths, -0.99 to 0.99, about 100 each way, so none falls on
        // an axis or the centre where the cut's edge would be ambiguous. The tolerance of 0.02 is
        // then about 200 of 10,000 points.
        for (float y = -0.99f; y < 1; y += 0.02f)
            for (float x = -0.99f; x < 1; x += 0.02f) ++all, in += covered(cut, {x, y});
        EXPECT_NEAR(static_cast<float>(in) / all, amount, 0.02f) << amount;
    }
    // Clockwise from the bottom: a quarter is the lower-left quadrant.
    img->SetFillAmount(0.25f);
    ScreenQuad quarter = DrawFrame()[0];
    EXPECT_TRUE(covered(quarter, {-0.5f, -0.5f}));
    EXPECT_FALSE(covered(quarter, {0.5f, -0.5f}));
    EXPECT_FALSE(covered(quarter, {-0.5f, 0.5f}));
    // Same start at the bottom, other direction: the quarter now sweeps from -90 to 0 degrees, the
    // lower-right quadrant.
    img->SetFill(img->fillMethod, img->fillOrigin, false);
    quarter = DrawFrame()[0];
    EXPECT_TRUE(covered(quarter, {0.5f, -0.5f}));
    EXPECT_FALSE(covered(quarter, {-0.5f, -0.5f}));
    img->SetFillAmount(1);
    EXPECT_EQ(DrawFrame()[0].radialFill, 1) << "a full fill draws the whole box";
}

TEST_F(ImageScene, TurnedImagesAreTurnedQuadsAndOnlyShearIsResampled) {
    auto tex = std::make_shared<Texture>(8, 8, Rgba32{255, 255, 255, 255});
    Image* img = MakeImage({100, 50});
    img->SetTexture(tex);
    img->Object().transform.SetLocalEulerAngles({0, 0, 30});
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].texture, tex.get());
    EXPECT_NEAR(q[0].rotation, 30, 1e-3);
    EXPECT_NEAR(q[0].rect.width, 100, 1e-3) << "the unturned box, turned about its centre";
    EXPECT_NEAR(q[0].rect.height, 50, 1e-3);
    EXPECT_NEAR(q[0].rect.x + q[0].rect.width / 2, 400, 1e-3);

    // A turned child of a stretched parent is sheared on screen: resampled.
    SceneObject* parent = MakeWidget(canvas, "Stretched", {0, 0}, {10, 10});
    // The child turns first and is then stretched three times in x. Its edges along (1, 1) and
    // (-1, 1) become (3, 1) and (-3, 1), which no longer meet at a right angle, so no rectangle
    // with a rotation can describe it.
    parent->transform.SetLocalScale({3, 1, 1});
    SceneObject* child = MakeWidget(parent, "Sheared", {0, 0}, {8, 8});
    child->transform.SetLocalEulerAngles({0, 0, 45});
    child->AddComponent<Image>()->SetTexture(tex);
    // Hides the first image so that the sheared one is the only quad left.
    img->Object().SetActive(false);
    const auto& sheared = DrawFrame();
    ASSERT_EQ(sheared.size(), 1u);
    EXPECT_NE(sheared[0].texture, tex.get());
    // The turn is already in the resampled texels, so turning the quad as well would apply it
    // twice.
    EXPECT_EQ(sheared[0].rotation, 0);
    EXPECT_GT(Opaque(sheared[0]), 0);
}

TEST_F(ImageScene, SlicedImagesKeepTheirCornersAtAnySize) {
    auto tex = std::make_shared<Texture>(64, 64, Rgba32{255, 255, 255, 255});
    Image* img = MakeImage({300, 60});
    img->SetTexture(tex);
    img->type = ImageType::Sliced;
    img->sliceBorder = 16;
    img->sliceScale = 0.5f;
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0].rect, (ScreenRect{250, 270, 8, 8})) << "a corner is 16 texels at half a unit each";
    EXPECT_EQ(q[0].uv, (UvRect{0, 0, 0.25f, 0.25f}));
    // The middle loses a border on both sides: 300 - 2 * 8 = 284 wide and 60 - 2 * 8 = 44 high.
    EXPECT_EQ(q[4].rect, (ScreenRect{258, 278, 284, 44})) << "the middle stretches";
    img->Object().GetComponent<UiRect>()->SetSizeDelta({10, 60});
    const auto& small = DrawFrame();
    // Two borders of 8 need 16 units but the box has 10, so each gets half, 5.
    EXPECT_EQ(small[0].rect.width, 5) << "borders shrink to fit a box smaller than two of them";
}

TEST_F(ImageScene, PreserveAspectFitsTheTextureInside) {
    Image* img = MakeImage({200, 100});
    img->SetTexture(std::make_shared<Texture>(10, 10, Rgba32{255, 255, 255, 255}));
    img->preserveAspect = true;
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 1u);
    // The square texture is limited by the height of 100, and the spare width is split evenly: 300
    // + 50 = 350.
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
    // Keeps the outline at its own alpha of 1 although the graphic is at 0.5, while the shadow is
    // left to scale with it.
    outline->useGraphicAlpha = false;
    outline->effectColor = {1, 0, 0, 1};
    const auto& q = DrawFrame();
    // One quad for the shadow, four for the outline and one for the graphic.
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].rect, (ScreenRect{354, 246, 100, 100}));
    EXPECT_FLOAT_EQ(q[0].color.a, 0.4f);  // 0.8 of the graphic's alpha
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(q[i].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(q[5].rect, (ScreenRect{350, 250, 100, 100}));  // the graphic itself last, on top

    // The group sits on the canvas, above the image, so its alpha multiplies the image's own: 0.5
    // * 0.5 = 0.25. At zero the quad is dropped altogether.
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    shadow->SetEnabled(false);
    outline->SetEnabled(false);
    const auto& faded = DrawFrame();
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_FLOAT_EQ(faded[0].color.a, 0.25f);
    group->SetAlpha(0);
    EXPECT_TRUE(DrawFrame().empty());
}

TEST_F(ImageScene, HiddenObjectsAndDisabledGraphicsAreNotDrawn) {
    Image* a = MakeImage({10, 10});
    Image* b = MakeImage({10, 10});
    EXPECT_EQ(DrawFrame().size(), 2u);
    // Two separate ways to hide: one image loses only its component, the other its whole object.
    a->SetEnabled(false);
    b->Object().SetActive(false);
    EXPECT_TRUE(DrawFrame().empty());
    // The canvas goes off before both images come back on, so an empty frame can only be due to
    // the inactive parent.
    canvas->SetActive(false);
    a->SetEnabled(true);
    b->Object().SetActive(true);
    EXPECT_TRUE(DrawFrame().empty());
}

}  // namespace
