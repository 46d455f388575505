// The garage buttons' pictures: their size from the screen width, the silhouette of a
// locked car, what the GUI pass draws for owned, locked and not yet pictured cars, and
// a new picture when the window changes width.
#include <gtest/gtest.h>

#include "engine/render/ScreenDraw.h"
#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"
#include "tests/game/ui/garage/GarageFixture.h"

namespace {

using Pictures = GarageFixture;

// The cases pin truncation rather than rounding: 1080 * 0.22 = 237.6 gives 237 and 1280 * 0.22 =
// 281.6 gives 281. A width of 4 gives 0.88, so a side of 0 is an accepted result.
TEST(CarPreviewPicture, TheSideIsTwentyTwoHundredthsOfTheScreenWidthTruncated) {
    const std::pair<int, int> cases[] = {{1080, 237}, {1280, 281}, {720, 158}, {1920, 422}, {4, 0}};
    for (auto [width, side] : cases) EXPECT_EQ(CarPreviewBtn::PictureSize(width), side) << width;
}

// Alpha 255 must become 128, so the half (127.5) rounds up; plain integer division would give 127
// and fail. A clear pixel stays clear, which keeps the car's outline.
TEST(CarPreviewPicture, TheSilhouetteIsBlackAtHalfThePicturesAlpha) {
    dl::Texture picture(3, 1);
    picture.SetPixel(0, 0, {255, 10, 10, 255});
    picture.SetPixel(1, 0, {0, 0, 0, 0});
    picture.SetPixel(2, 0, {30, 200, 30, 100});
    auto shadow = CarPreviewBtn::MakeBlackShadowTex(picture);
    ASSERT_EQ(shadow->Width(), 3);
    EXPECT_EQ(shadow->GetPixel(0, 0), (dl::Rgba32{0, 0, 0, 128}));
    EXPECT_EQ(shadow->GetPixel(1, 0), (dl::Rgba32{0, 0, 0, 0}));
    EXPECT_EQ(shadow->GetPixel(2, 0), (dl::Rgba32{0, 0, 0, 50}));
}

// The height of 1920 plays no part: the side comes from the width alone, so 1080 gives 237 both
// ways.
TEST_F(Pictures, EachButtonPicturesItsOwnPreviewCarAtTheScreensSize) {
    dl::Input::Get().SetScreenSize(1080, 1920);
    Own({0, 4});
    Show();
    Step();
    for (int i = 0; i < 24; ++i) {
        CarPreviewBtn* b = garage->carPreviewScripts[i].Get();
        EXPECT_EQ(b->objectToSnapshot.Get(), Preview(i)) << i;
        ASSERT_TRUE(b->texture) << i;
        EXPECT_EQ(b->texture->Width(), 237);
        EXPECT_EQ(b->texture->Height(), 237);
    }
    // A wider window: every picture is taken again at its new size.
    dl::Input::Get().SetScreenSize(1280, 720);
    // One step has to be enough for the buttons to notice the new width and retake their pictures
    // at 281.
    Step();
    for (int i = 0; i < 24; ++i) EXPECT_EQ(garage->carPreviewScripts[i]->texture->Width(), 281) << i;
}

TEST_F(Pictures, TheGuiPassDrawsOwnedCarsPicturesLockedCarsSilhouettesAndWaitsWithout) {
    Own({0, 4});
    Show();
    Step();
    // Car 4 is owned, while 5 and 6 are both locked. Dropping car 6's picture with no step before
    // the GUI pass shows that a missing picture leads to the wait texture, even for a locked car.
    CarPreviewBtn* owned = garage->carPreviewScripts[4].Get();
    CarPreviewBtn* locked = garage->carPreviewScripts[5].Get();
    CarPreviewBtn* waiting = garage->carPreviewScripts[6].Get();
    waiting->texture.reset();
    dl::ScreenQuads quads;
    dl::Gui::SetTarget(&quads);
    world->RunGuiPass();
    // The target is a local list, so it is taken away before the list goes out of scope.
    dl::Gui::SetTarget(nullptr);
    auto drawn = [&](const dl::Texture* t) {
        for (const dl::ScreenQuad& q : quads.Quads())
            if (q.texture == t) return true;
        return false;
    };
    EXPECT_TRUE(drawn(owned->texture.get()));
    EXPECT_FALSE(owned->black_shadow);
    ASSERT_TRUE(locked->black_shadow);
    EXPECT_TRUE(drawn(locked->black_shadow.get()));
    EXPECT_FALSE(drawn(locked->texture.get()));
    EXPECT_TRUE(drawn(waiting->waittexture.get()));
    // The rectangle of a picture: centred across the button, 0.4 of it above.
    const dl::Vec3 at = owned->GetTransform().Position();
    // With y pointing up, 0.4 of the side above the button's position and 0.6 below put the centre
    // 0.1 of the side under it. At 1280 wide the side is 281, so the centre sits 28.1 pixels
    // lower; the checks allow one pixel.
    const int s = owned->texture->Width();
    bool placed = false;
    for (const dl::ScreenQuad& q : quads.Quads())
        if (q.texture == owned->texture.get())
            placed = std::abs(q.rect.x + q.rect.width * 0.5f - at.x) < 1 &&
                     std::abs((q.rect.y + q.rect.height * 0.5f) - (at.y - 0.1f * s)) < 1;
    EXPECT_TRUE(placed);
}

TEST_F(Pictures, ABoughtCarsButtonShowsItsPictureInsteadOfTheSilhouette) {
    Own({0}, 250);
    Show();
    // The 250 coins match the price exactly. The 80 steps last 1.33 s, longer than the roulette's
    // 1.14 s, so the purchase is over before drawing.
    garage->UnlockRandomCar();
    Step(80);
    const int bought = game->currentCarIndex;
    ASSERT_NE(bought, 0);
    CarPreviewBtn* b = garage->carPreviewScripts[bought].Get();
    dl::ScreenQuads quads;
    dl::Gui::SetTarget(&quads);
    world->RunGuiPass();
    dl::Gui::SetTarget(nullptr);
    bool picture = false, silhouette = false;
    for (const dl::ScreenQuad& q : quads.Quads()) {
        picture |= q.texture == b->texture.get();
        // The silhouette may not exist for this button. Without the null check, a quad drawn with
        // no texture would match it.
        silhouette |= b->black_shadow && q.texture == b->black_shadow.get();
    }
    EXPECT_TRUE(picture);
    EXPECT_FALSE(silhouette);
}

}  // namespace
