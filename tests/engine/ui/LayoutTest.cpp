// Rectangle layout: anchors, pivots, nesting and canvas scaling give the expected
// screen rectangles; transforms carry the placement both ways.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Image.h"

using namespace dl;

namespace {

class Layout : public uitest::UiScene {
protected:
    // The screen rectangle of the marked widget (see Mark), from its drawn quad.
    ScreenRect Drawn(SceneObject* o) {
        const auto& q = DrawFrame();
        for (const ScreenQuad& quad : q)
            if (quad.color.a == 1 && quad.color.r == 1 && quad.color.g == 0.5f) return quad.rect;
        ADD_FAILURE() << "no quad for " << o->Name();
        return {};
    }
    // Gives the widget an image in the one colour the tests look for.
    void Mark(SceneObject* o) {
        auto* img = o->GetComponent<Image>();
        if (!img) img = o->AddComponent<Image>();
        img->color = {1, 0.5f, 1, 1};
    }
};

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    ScreenRect expected;  // on an 800 x 600 pixel canvas
};

TEST_F(Layout, AnchorsPivotsAndSizesGiveTheScreenRectangle) {
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
        {"offset from centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, -10}, {100, 50}, {370, 265, 100, 50}},
        {"bottom-left corner, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20, 30, 40}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 40}, {765, 555, 30, 40}},
        {"stretched full with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 780, 560}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {0, 540, 800, 60}},
        {"left half, pivot right", {0, 0}, {0.5f, 1}, {1, 0.5f}, {0, 0}, {0, 0}, {0, 0, 400, 600}},
    };
    SceneObject* canvas = MakeCanvas();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* w = MakeWidget(canvas, c.name, c.pos, c.size, c.anchorMin, c.anchorMax, c.pivot);
        Mark(w);
        ScreenRect r = Drawn(w);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
        world.Destroy(w);
        world.FlushDestroys();
    }
}

TEST_F(Layout, NestedRectanglesFollowTheirParent) {
    SceneObject* canvas = MakeCanvas();
    // A 200 x 100 panel with its bottom-left at (100, 100); a child stretched over its
    // right half with a 10-unit inset; a grandchild centred in that, 20 x 20.
    SceneObject* panel = MakeWidget(canvas, "Panel", {100, 100}, {200, 100}, {0, 0}, {0, 0}, {0, 0});
    SceneObject* half = MakeWidget(panel, "Half", {0, 0}, {-20, -20}, {0.5f, 0}, {1, 1});
    SceneObject* dot = MakeWidget(half, "Dot", {0, 0}, {20, 20});
    Mark(half);
    ScreenRect h = Drawn(half);
    EXPECT_FLOAT_EQ(h.x, 210);
    EXPECT_FLOAT_EQ(h.y, 110);
    EXPECT_FLOAT_EQ(h.width, 80);
    EXPECT_FLOAT_EQ(h.height, 80);
    half->GetComponent<Image>()->color = {0, 0, 0, 1};
    Mark(dot);
    ScreenRect d = Drawn(dot);
    EXPECT_FLOAT_EQ(d.x, 240);
    EXPECT_FLOAT_EQ(d.y, 140);
    // World positions of UI objects are screen pixels of their pivot.
    EXPECT_FLOAT_EQ(dot->transform.Position().x, 250);
    EXPECT_FLOAT_EQ(dot->transform.Position().y, 150);
}

TEST_F(Layout, CanvasScalesWithTheScreenHeight) {
    SetScreen(1080, 1600);  // twice the 800-pixel reference height
    SceneObject* canvas = MakeCanvas(800);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->PixelsPerUnit(), 2);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->Size().x, 540);
    SceneObject* corner = MakeWidget(canvas, "Corner", {10, 10}, {50, 20}, {0, 0}, {0, 0}, {0, 0});
    SceneObject* bar = MakeWidget(canvas, "Bar", {0, 0}, {0, 40}, {0, 1}, {1, 1}, {0.5f, 1});
    Mark(corner);
    ScreenRect c = Drawn(corner);
    EXPECT_FLOAT_EQ(c.x, 20);
    EXPECT_FLOAT_EQ(c.y, 20);
    EXPECT_FLOAT_EQ(c.width, 100);
    EXPECT_FLOAT_EQ(c.height, 40);
    corner->GetComponent<Image>()->color = {0, 0, 0, 1};
    Mark(bar);
    ScreenRect b = Drawn(bar);
    EXPECT_FLOAT_EQ(b.y, 1600 - 80);
    EXPECT_FLOAT_EQ(b.width, 1080);

    // A new screen size reaches the layout at the next frame.
    SetScreen(540, 800);
    ScreenRect b2 = Drawn(bar);
    EXPECT_FLOAT_EQ(b2.y, 800 - 40);
    EXPECT_FLOAT_EQ(b2.width, 540);
}

TEST_F(Layout, TransformMovesAndScalesMoveTheWidget) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* w = MakeWidget(canvas, "W", {0, 0}, {100, 100});
    Mark(w);
    EXPECT_FLOAT_EQ(Drawn(w).x, 350);

    // Moving the world position (as a tween does) moves the widget and is kept.
    Vec3 p = w->transform.Position();
    w->transform.SetPosition({p.x, p.y + 600, p.z});
    EXPECT_FLOAT_EQ(Drawn(w).y, 850);
    EXPECT_FLOAT_EQ(w->GetComponent<UiRect>()->anchoredPosition.y, 600);
    EXPECT_FLOAT_EQ(Drawn(w).y, 850);

    // Writing the field moves it back; the transform follows.
    w->GetComponent<UiRect>()->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(Drawn(w).y, 250);
    EXPECT_FLOAT_EQ(w->transform.Position().y, 300);

    // A punch of the local scale grows the box about its pivot.
    w->transform.SetLocalScale({1.5f, 1.5f, 1});
    ScreenRect r = Drawn(w);
    EXPECT_FLOAT_EQ(r.width, 150);
    EXPECT_FLOAT_EQ(r.x, 325);
}

TEST_F(Layout, PositionIsLaidOutWhenTheWidgetWakes) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* hidden = MakeWidget(canvas, "Hidden", {0, 0}, {10, 10});
    hidden->SetActive(false);
    SceneObject* child = MakeWidget(hidden, "Child", {0, 0}, {10, 10}, {1, 1}, {1, 1});
    child->GetComponent<UiRect>()->anchoredPosition = {-5, -5};
    // No frame has run; showing it places it straight away, as an animator reading
    // its position on enable needs.
    hidden->SetActive(true);
    EXPECT_FLOAT_EQ(child->transform.Position().x, 400);
    EXPECT_FLOAT_EQ(child->transform.Position().y, 300);
}

}  // namespace
