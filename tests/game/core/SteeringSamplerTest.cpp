// The one sampler of the player's hands that the levels' pointer steering, the
// tutorial and free driving share: where the screen splits, and a press that
// belongs to an overlay. The halves, the stick and the keys as each reader uses
// them are tested with that reader.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SteeringSampler.h"
#include "tests/game/core/GameFixture.h"

namespace {
class ShowingOverlay : public dl::ScreenOverlay {
public:
    bool showing = true;
    bool Showing() const override { return showing; }
    void HandlePointer(const dl::Input&) override {}
    void Draw(dl::ScreenQuads&) override {}
};
}  // namespace

using SteeringSamplerTest = GameFixture;

TEST_F(SteeringSamplerTest, AnOddWidthSplitsAtItsIntegerHalf) {
    dl::Input& input = dl::Input::Get();
    input.SetScreenSize(801, 600);  // the middle pixel is 400
    SteeringSampler sampler;
    const struct {
        float x;
        bool left;
    } cases[] = {{0, true}, {399.5f, true}, {400, false}, {400.4f, false}, {800, false}};
    for (const auto& c : cases) {
        input.ReleaseAll();
        input.SetPointer({c.x, 300}, true);
        input.BeginFrame();
        const SteeringSampler::Sample s = sampler.Take(0.35f);
        EXPECT_EQ(s.pointerLeft, c.left) << c.x;
        EXPECT_EQ(s.pointerRight, !c.left) << c.x;
        EXPECT_FALSE(s.HandLeft() || s.HandRight()) << c.x;
    }
}

TEST_F(SteeringSamplerTest, APressWhileAnOverlayShowsIsTheOverlaysUntilLetGo) {
    dl::Input& input = dl::Input::Get();
    input.SetScreenSize(800, 600);
    ShowingOverlay overlay;
    dl::UiSystem::Get().SetOverlay(&overlay);
    SteeringSampler sampler;
    auto frame = [&] {
        input.BeginFrame();
        return sampler.Take(0.35f);
    };

    input.SetPointer({100, 300}, true);
    input.SetKey(dl::Key::Right, true);
    SteeringSampler::Sample s = frame();
    EXPECT_FALSE(s.PointerSteers()) << "pressed on the overlay";
    EXPECT_TRUE(s.Right()) << "a drift key still steers";
    EXPECT_FALSE(s.Left());

    overlay.showing = false;
    input.SetKey(dl::Key::Right, false);
    s = frame();
    EXPECT_FALSE(s.Left() || s.Right()) << "the overlay went away, the press is still its own";

    input.SetPointer({100, 300}, false);
    frame();
    input.SetPointer({100, 300}, true);
    s = frame();
    EXPECT_TRUE(s.pointerLeft) << "a new press on the open screen steers";
}
