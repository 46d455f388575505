// The boxes a HUD layer is laid down over: the union of boxes that meet or lie
// within the gap, none overlapping another, empty ones dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/render/gl/GlHudLayer.h"

using dl::HudBox;

namespace {
auto Key(const HudBox& b) { return std::tie(b.x0, b.y0, b.x1, b.y1); }
std::vector<HudBox> Sorted(std::vector<HudBox> boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const HudBox& a, const HudBox& b) { return Key(a) < Key(b); });
    return boxes;
}
}  // namespace

TEST(HudBoxes, MergeWhatMeetsOrLiesWithinTheGapAndKeepTheRestApart) {
    struct Case {
        const char* what;
        std::vector<HudBox> in;
        int gap;
        std::vector<HudBox> out;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {30, 0, 40, 10}}, 8, {{0, 0, 10, 10}, {30, 0, 40, 10}}},
        {"within the gap", {{0, 0, 10, 10}, {15, 2, 20, 8}}, 8, {{0, 0, 20, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, 0, {{0, 0, 15, 15}}},
        // The union of the first two reaches the third, which neither met alone.
        {"a grown box meets one checked before", {{100, 0, 110, 50}, {0, 0, 60, 10}, {55, 40, 105, 45}}, 0,
         {{0, 0, 110, 50}}},
        {"a line of glyphs", {{0, 0, 8, 12}, {10, 0, 18, 12}, {20, 0, 28, 12}, {300, 0, 310, 12}}, 4,
         {{0, 0, 28, 12}, {300, 0, 310, 12}}},
        {"empty and inside-out boxes go", {{5, 5, 5, 9}, {9, 9, 3, 3}, {0, 0, 2, 2}}, 8, {{0, 0, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HudBox> boxes = c.in;
        dl::MergeHudBoxes(boxes, c.gap);
        const std::vector<HudBox> got = Sorted(boxes), want = Sorted(c.out);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(Key(got[i]), Key(want[i]));
    }
}
