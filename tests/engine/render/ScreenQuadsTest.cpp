// The screen-quad list keeps what its last filling left beyond its end, so a widget
// that draws the same quads at the same index as in the frame before leaves them
// where they are. The guard is what matters: quads are only left in place in the
// very list, and right after the very filling, that put them there; anywhere else
// they are copied, so a list never shows another list's or an older frame's quads.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "engine/render/ScreenDraw.h"

using namespace dl;

namespace {

std::vector<ScreenQuad> Quads(float x, int n) {
    std::vector<ScreenQuad> q(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) q[static_cast<std::size_t>(i)].rect = {x + static_cast<float>(i), 0, 1, 1};
    return q;
}

float FirstX(const ScreenQuads& list, std::size_t at) { return list.Quads()[at].rect.x; }

TEST(ScreenQuadsReuse, LeavesQuadsInPlaceOnlyRightAfterTheFillingThatPutThemThere) {
    const auto old = Quads(100, 3), now = Quads(200, 3), lead = Quads(0, 2);
    // The quads a widget remembers (`old`) were put at index 2 of list A; the same
    // widget now asks for `now` (in real use the two are equal; here they differ so
    // that a copy shows).
    struct Case {
        const char* what;
        int fillingsBetween;  // emptied and refilled before this frame's
        bool otherList;
        float expected;  // first x at index 2 afterwards
    };
    const Case cases[] = {
        {"the next filling of the same list", 0, false, 100},
        {"a filling later", 1, false, 200},
        {"another list", 0, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenQuads a, b;
        a.Append(lead.data(), lead.size());
        const std::size_t from = a.Mark();
        a.Append(old.data(), old.size());
        const ScreenQuads::Place placed = a.PlaceOf(from);
        ScreenQuads& target = c.otherList ? b : a;
        if (c.otherList) b.Append(Quads(300, 5).data(), 5);  // b holds quads of its own there
        for (int i = 0; i < c.fillingsBetween; ++i) {
            target.Clear();
            target.Append(Quads(400, 5).data(), 5);
        }
        target.Clear();
        target.Append(lead.data(), lead.size());
        const ScreenQuads::Place now_at = target.Reuse(now.data(), now.size(), placed);
        ASSERT_EQ(target.Size(), 5u);
        EXPECT_EQ(FirstX(target, 2), c.expected);
        EXPECT_EQ(now_at.at, 2u);
    }
}

TEST(ScreenQuadsReuse, ANewListWhereAnOldOneWasCopies) {
    alignas(ScreenQuads) unsigned char room[sizeof(ScreenQuads)];
    auto* first = new (room) ScreenQuads();
    const auto old = Quads(100, 2), now = Quads(200, 2);
    first->Append(old.data(), old.size());
    const ScreenQuads::Place placed = first->PlaceOf(0);
    first->~ScreenQuads();
    auto* second = new (room) ScreenQuads();  // the same address
    second->Append(Quads(300, 2).data(), 2);
    second->Clear();
    second->Reuse(now.data(), now.size(), placed);
    EXPECT_EQ(FirstX(*second, 0), 200);
    second->~ScreenQuads();
}

TEST(ScreenQuadsReuse, EmptyingAnEmptyListKeepsTheLastFillingsQuads) {
    ScreenQuads list;
    const auto old = Quads(100, 2), now = Quads(200, 2);
    list.Append(old.data(), old.size());
    const ScreenQuads::Place placed = list.PlaceOf(0);
    list.Clear();
    list.Clear();  // a frame that drew nothing
    list.Reuse(now.data(), now.size(), placed);
    EXPECT_EQ(FirstX(list, 0), 100);  // left where they were: nothing wrote there since
    EXPECT_EQ(list.Size(), 2u);
}

}  // namespace
