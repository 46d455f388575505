// The garage screen on the three window shapes it must serve: every car button can be
// brought into view and the ones in view lie inside the screen without overlapping;
// the arrow keys move the focus through the grid and out of it, Enter selects the
// focused car and Escape goes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/garage/GarageLayout.h"
#include "game/ui/garage/GarageNavigation.h"
#include "tests/game/ui/garage/GarageFixture.h"

namespace {

using Layout = GarageFixture;

// Drives the garage grid through the fixture and reads the outcome back from button positions, the
// scroll row, the focused button and the selected car. The two geometry tests set a screen size,
// show the garage and then alternate a layout pass with a scroll of one row, checking every stop
// before they scroll back, hide and take the next size. The two input tests put keys, wheel turns
// or pointer moves into the shared dl::Input and then advance the world, because the effect is
// looked for only after a frame has run.
struct Screen {
    int width, height;
};

TEST_F(Layout, EveryCarCanBeScrolledIntoViewAndTheButtonsInViewFitTheScreen) {
    for (Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{720, 1280}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        dl::Input::Get().SetScreenSize(s.width, s.height);
        Show();
        GarageLayout* layout = root->GetComponent<GarageLayout>();
        EXPECT_EQ(layout->Upright(), s.width < s.height);
        // The grid must have a cell for each of the 24 cars; the last row may be partly empty.
        EXPECT_GE(layout->Columns() * layout->Rows(), 24);
        std::vector<bool> seen(24, false);
        // Takes one more step than there are rows, so the loop runs on past the last scroll
        // position and also shows that scrolling there keeps the layout valid.
        for (int scroll = 0; scroll <= layout->Rows(); ++scroll) {
            dl::UiSystem::Get().Layout();
            for (int i = 0; i < 24; ++i) {
                if (!layout->InView(i)) continue;
                seen[i] = true;
                const dl::Vec3 p = Button(i)->transform.Position();
                EXPECT_GT(p.x, 0);
                EXPECT_LT(p.x, s.width);
                EXPECT_GT(p.y, 0);
                EXPECT_LT(p.y, s.height);
                // Only neighbours in the same row are compared. With 6 columns, button 5 ends a
                // row and button 6 starts the next one further left, so (5 + 1) % 6 == 0 leaves
                // that pair out.
                if (i + 1 < 24 && layout->InView(i + 1) && (i + 1) % layout->Columns() != 0)
                    EXPECT_GT(Button(i + 1)->transform.Position().x - p.x, 10) << "buttons " << i << ", " << i + 1;
            }
            layout->Scroll(1);
        }
        for (int i = 0; i < 24; ++i) EXPECT_TRUE(seen[i]) << "car " << i << " never in view";
        // Far more rows than the grid has, so landing on row 0 shows that the scroll is clamped at
        // the top.
        layout->Scroll(-100);
        EXPECT_EQ(layout->ScrollRow(), 0);
        Hide();
        Step();
    }
}

// An object's rectangle on screen, in pixels.
struct PixelBox {
    float x0, y0, x1, y1;
};
// The local box is in canvas units while the position is already in pixels, so only the box is
// scaled. The walk goes up to the root and the outermost canvas wins. With 1.5 pixels per unit, a
// box from -50 to 50 at x 400 covers 325 to 475.
PixelBox OnScreen(const dl::SceneObject& o) {
    const dl::UiRect* r = o.GetComponent<dl::UiRect>();
    float ppu = 1;
    for (const dl::SceneObject* p = &o; p; p = p->Parent())
        if (auto* c = p->GetComponent<dl::Canvas>()) ppu = c->PixelsPerUnit();
    const dl::UiBox b = r->LocalBox();
    const dl::Vec3 at = o.transform.Position();
    return {at.x + b.min.x * ppu, at.y + b.min.y * ppu, at.x + b.max.x * ppu, at.y + b.max.y * ppu};
}
// The shared area must be more than half a pixel wide and high, so boxes that merely touch, such
// as 0 to 100 beside 100 to 200, or that differ by rounding do not count.
bool Overlaps(const PixelBox& a, const PixelBox& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 0.5f && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.5f;
}

TEST_F(Layout, TheScrollTabsNeverLieOverAButtonInView) {
    for (Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{720, 1280}, Screen{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        dl::Input::Get().SetScreenSize(s.width, s.height);
        Show();
        GarageLayout* layout = root->GetComponent<GarageLayout>();
        EXPECT_GE(layout->VisibleRows(), layout->Upright() ? 3 : 4) << "a screenful of cars";
        for (int scroll = 0; scroll <= layout->Rows(); ++scroll) {
            dl::UiSystem::Get().Layout();
            for (const char* tab : {"Grid/ScrollUp", "Grid/ScrollDown"}) {
                dl::SceneObject* t = root->FindChild(tab);
                // A tab that is switched off at this scroll position covers nothing.
                if (!t->ActiveInHierarchy()) continue;
                for (int i = 0; i < 24; ++i)
                    if (layout->InView(i))
                        EXPECT_FALSE(Overlaps(OnScreen(*t), OnScreen(*Button(i)))) << tab << " over car " << i
                                                                                   << " at scroll " << scroll;
            }
            layout->Scroll(1);
        }
        layout->Scroll(-100);
        Hide();
        Step();
    }
}

TEST_F(Layout, ArrowsMoveTheFocusEnterSelectsAndEscapeGoesBack) {
    Own({0, 1, 5});
    Show();
    GarageNavigation* nav = root->GetComponent<GarageNavigation>();
    GarageLayout* layout = root->GetComponent<GarageLayout>();
    int backs = 0;
    dl::UiActions::Register("UIHandler.LaunchMainMenu", [&] { ++backs; });
    // One frame with the key down and one with it up, so that pressing the same key again counts
    // as a new press.
    auto press = [&](dl::Key k) {
        dl::Input::Get().SetKey(k, true);
        Step();
        dl::Input::Get().SetKey(k, false);
        Step();
    };
    press(dl::Key::Right);  // the first press shows the focus on the car on the stand
    EXPECT_EQ(nav->Focused(), Button(0)->GetComponent<dl::Button>());
    press(dl::Key::Right);
    press(dl::Key::Down);
    // The second Right moves from car 0 to car 1, and Down adds a whole row: with 6 columns that
    // is car 7.
    const int expected = 1 + layout->Columns();
    EXPECT_EQ(nav->Focused(), Button(expected)->GetComponent<dl::Button>());
    EXPECT_TRUE(layout->InView(expected));
    press(dl::Key::Enter);
    EXPECT_EQ(game->currentCarIndex, expected);
    EXPECT_EQ(Preview(expected)->Parent(), stand);
    // Down to the last row scrolls the grid along.
    for (int i = 0; i < 8; ++i) press(dl::Key::Down);
    const dl::Button* focused = nav->Focused();
    ASSERT_NE(focused, nullptr);
    // Looks for the car that owns the focused button. If the focus has left the grid, no car
    // matches and nothing more is asked of it.
    for (int i = 0; i < 24; ++i)
        if (Button(i)->GetComponent<dl::Button>() == focused) EXPECT_TRUE(layout->InView(i));
    press(dl::Key::Escape);
    EXPECT_EQ(backs, 1);
    dl::UiActions::Unregister("UIHandler.LaunchMainMenu");
}

TEST_F(Layout, TheWheelAndADragOverTheGridScrollItByRows) {
    dl::Input::Get().SetScreenSize(720, 1280);
    Show();
    dl::UiSystem::Get().Layout();
    GarageLayout* layout = root->GetComponent<GarageLayout>();
    // With every row already visible there would be nothing to scroll, and the checks below would
    // mean nothing.
    ASSERT_GT(layout->Rows(), layout->VisibleRows());
    dl::Input::Get().AddWheel(-1);  // towards the player: further down the list
    Step();
    EXPECT_EQ(layout->ScrollRow(), 1);
    dl::Input::Get().AddWheel(3);
    Step();
    EXPECT_EQ(layout->ScrollRow(), 0) << "never above the first row";

    // Frames as the game runs them: the pointer reaches the buttons first.
    auto frame = [&] {
        dl::Input::Get().BeginFrame();
        dl::UiSystem::Get().HandlePointer(dl::Input::Get());
        world->Step(1.0f / 60.0f);
        // Laying out last brings the positions up to date with any scroll made in this frame,
        // before the test reads them for the next tap or drag.
        dl::UiSystem::Get().Layout();
    };
    auto tap = [&](dl::Vec2 p) {
        dl::Input::Get().SetPointer(p, true);
        frame();
        dl::Input::Get().SetPointer(p, false);
        frame();
    };
    const dl::Vec3 first = Button(1)->transform.Position();
    tap({first.x, first.y});
    EXPECT_EQ(game->currentCarIndex, 1) << "a tap on a car's button selects it";

    const dl::Vec3 at = Button(5)->transform.Position();
    dl::Input::Get().SetPointer({at.x, at.y}, true);
    frame();
    const float row = (layout->cellUpright + layout->spacing) * 1.6f;  // canvas units to pixels at 1280 high
    // The pointer stays down while it moves by exactly one row, so the grid should follow by one
    // row and no more.
    dl::Input::Get().MovePointer({at.x, at.y + row});
    frame();
    EXPECT_EQ(layout->ScrollRow(), 1) << "dragging up a row's height shows the next row";
    dl::Input::Get().SetPointer({at.x, at.y + row}, false);
    frame();
    EXPECT_EQ(game->currentCarIndex, 1) << "a drag is no tap on the button it started or ends on";
}

}  // namespace
