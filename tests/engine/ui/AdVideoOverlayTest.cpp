// The rewarded video as the player sees it: drawn over every canvas while it plays,
// taking the pointer from the widgets below, and closed early only by a press and
// release on its close button.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Services.h"
#include "engine/ui/AdVideoOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace dl;

namespace {
// Plays a rewarded video over an 800 by 600 canvas and checks who gets the pointer before, during
// and after it. SetUp makes a video available without delay and counts the network's closed and
// rewarded events. Frame moves the ad clock and draws, and Click spends one frame on the press and
// one on the release, so the UI sees them as separate states.
class AdVideoOverlayTest : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        LocalAdNetworkOptions o;
        o.availabilityDelaySeconds = 0;
        ads().SetOptions(o);
        ads().events.closed.Subscribe([this] { ++closed; });
        ads().events.rewarded.Subscribe([this](const AdPlacementInfo&) { ++rewarded; });
        ads().Init("0123abcd", {AdUnit::RewardedVideo});
        ads().Advance(0);
        ASSERT_TRUE(ads().IsRewardedVideoAvailable());
    }
    static LocalAdNetwork& ads() { return Services::BuiltInAds(); }
    void Frame() {
        ads().Advance(1.0f / 60);
        DrawFrame();
    }
    void Click(Vec2 at) {
        Pointer(at, true);
        Frame();
        Pointer(at, false);
        Frame();
    }
    int closed = 0, rewarded = 0;
};
}  // namespace

TEST_F(AdVideoOverlayTest, TheVideoCoversTheScreensAndOnlyItsCloseButtonEndsIt) {
    int clicks = 0;
    UiActions::Register("Test.Under", [&] { ++clicks; });
    SceneObject* canvas = MakeCanvas();
    SceneObject* under = MakeWidget(canvas, "Under", {0, 0}, {800, 600});
    under->AddComponent<Image>();
    under->AddComponent<Button>()->onClick = {"Test.Under"};
    // Shows that the button works before the video starts; otherwise the later check that it hears
    // nothing would prove nothing.
    Click({400, 300});
    ASSERT_EQ(clicks, 1);

    ads().ShowRewardedVideo("CoinReward");
    Frame();
    ASSERT_TRUE(UiSystem::Get().OverlayShowing());
    const auto& quads = DrawFrame();
    ASSERT_GT(quads.size(), 3u);
    EXPECT_EQ(quads[1].rect, (ScreenRect{0, 0, 800, 600})) << "a full-screen picture over the canvas";

    Click({400, 300});
    EXPECT_EQ(clicks, 1) << "the widget under the video hears nothing";
    const UiBox close = AdVideoOverlay::CloseButton(800, 600);
    // Taken from the overlay's own box, so the test still hits the button if its place or size
    // changes.
    const Vec2 middle = (close.min + close.max) * 0.5f;
    // Pressed in the middle of the screen and released on the close button: the release alone must
    // not count.
    Pointer({400, 300}, true);
    Frame();
    Pointer(middle, false);
    Frame();
    EXPECT_TRUE(UiSystem::Get().OverlayShowing()) << "a press begun elsewhere does not close it";
    Click(middle);
    EXPECT_FALSE(UiSystem::Get().OverlayShowing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0) << "closed early: no reward";
    Click({400, 300});
    EXPECT_EQ(clicks, 2) << "the screens have the pointer back";
}
