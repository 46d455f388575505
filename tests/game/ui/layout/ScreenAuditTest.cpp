// The frame audit on small screens built in code: each kind of fault it names is
// found where it is and not where it is not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEffects.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/game/ui/layout/ScreenAudit.h"

namespace {

using dl::Color;
using dl::SceneObject;
using dl::Vec2;
using layoutcheck::Finding;

// Builds small canvases from panels and labels, runs the frame audit on them and compares the
// findings with an expected list. A test adds its widgets under the shared canvas through Panel
// and Label, then calls Keys, which draws, audits and returns kind and path without the detail.
// The lists are matched in order: findings come text by text, a text's cuts before its contrast,
// and overlaps after all the texts. Faultless widgets often sit beside faulty ones, so a finding
// too many fails a test just as a missing one does.
class ScreenAuditTest : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas();
    }
    SceneObject* Panel(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color colour) {
        SceneObject* o = MakeWidget(parent, name, pos, size);
        o->AddComponent<dl::Image>()->color = colour;
        return o;
    }
    dl::Text* Label(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& value,
                    Color colour = {1, 1, 1, 1}, int fontSize = 20) {
        SceneObject* o = MakeWidget(parent, name, pos, size);
        auto* t = o->AddComponent<dl::Text>();
        t->SetText(value);
        t->fontSize = fontSize;
        t->color = colour;
        t->alignment = dl::TextAlignment::MiddleCenter;
        // Unwrapped, a long value stays on one line and can run past its box, its parent or the
        // screen.
        t->wrap = false;
        return t;
    }
    std::vector<std::string> Keys(const layoutcheck::AuditOptions& options = {}) {
        // AuditFrame draws the canvases once more with its own recorder; this frame comes first,
        // so the audit meets widgets that have already been through one.
        DrawFrame();
        std::vector<std::string> keys;
        for (const Finding& f : layoutcheck::AuditFrame(options)) keys.push_back(f.Key());
        return keys;
    }
    SceneObject* canvas = nullptr;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ContrastRatio, FollowsTheRelativeLuminanceFormula) {
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(layoutcheck::ContrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 0.01f);
    // Grey 0.5 linearises to about 0.214, and 1.05 / 0.264 is about 3.98. The darker colour comes
    // first here, so the order of the arguments must not matter.
    EXPECT_NEAR(layoutcheck::ContrastRatio({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}), 3.98f, 0.02f);
    EXPECT_EQ(layoutcheck::RequiredContrast(23.9f), 4.5f);
    EXPECT_EQ(layoutcheck::RequiredContrast(24), 3.0f);
}

TEST_F(ScreenAuditTest, TextsThatShareGlyphSpaceOverlapOthersDoNot) {
    Label(canvas, "A", {0, 0}, {300, 40}, "FIRST LINE");
    Label(canvas, "B", {10, 8}, {300, 40}, "SECOND LINE");
    Label(canvas, "C", {0, -100}, {300, 40}, "FAR BELOW");
    // The contrast check blends only quads drawn before a text, so a panel added after the labels
    // gives C no dark ground.
    Panel(canvas, "Back", {0, -200}, {400, 200}, {0, 0, 0, 1});  // under nothing: only a backdrop
    EXPECT_THAT(Keys(), ElementsAre("contrast A", "contrast B", "contrast C", "overlap A & B"))
        << "white texts over a white world fail contrast too";
}

TEST_F(ScreenAuditTest, ContrastIsMeasuredAgainstWhatIsDrawnBehind) {
    // The worse of a white and a black world counts, so a see-through panel has to carry its ink
    // over both. White ink on black at alpha 0.35 over white sits on grey 0.65, about 2.4:1, short
    // of the 4.5:1 needed at 20 px. At 30 px only 3:1 is needed, yet amber on white reaches about
    // 1.6:1.
    struct Case {
        const char* name;
        Color panel;
        Color ink;
        bool outline;
        int size;
        bool fails;
    } cases[] = {
        {"white on a night panel", {0.11f, 0.13f, 0.19f, 0.96f}, {1, 1, 1, 1}, false, 20, false},
        {"muted on a faint white wash", {1, 1, 1, 0.08f}, {0.72f, 0.76f, 0.85f, 1}, false, 20, true},
        {"white on a see-through shade", {0, 0, 0, 0.35f}, {1, 1, 1, 1}, false, 20, true},
        {"white ringed by a dark outline", {0, 0, 0, 0}, {1, 1, 1, 1}, true, 20, false},
        {"amber on a white panel", {1, 1, 1, 1}, {1.0f, 0.76f, 0.12f, 1}, false, 30, true},
        {"dark ink on amber, large", {1.0f, 0.76f, 0.12f, 1}, {0.16f, 0.1f, 0, 1}, false, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* back = Panel(canvas, "Back", {0, 0}, {400, 80}, c.panel);
        dl::Text* t = Label(back, "Text", {0, 0}, {380, 60}, "READ ME", c.ink, c.size);
        // The panel of this case has alpha 0, so the outline is all that parts the white ink from
        // the white world.
        if (c.outline) {
            auto* o = t->Object().AddComponent<dl::Outline>();
            o->effectColor = {0, 0, 0, 0.85f};
            o->effectDistance = {2, -2};
        }
        const std::vector<std::string> keys = Keys();
        EXPECT_EQ(keys == std::vector<std::string>{"contrast Back/Text"}, c.fails) << ::testing::PrintToString(keys);
        // The next case uses the same canvas and the same names, so this panel has to be gone
        // before it is drawn.
        world.Destroy(back);
        world.Step(0.01f);
    }
}

TEST_F(ScreenAuditTest, TextsCutByTheirBoxTheirButtonOrTheScreenAreClipped) {
    const Color night{0.1f, 0.1f, 0.15f, 1};
    SceneObject* button = Panel(canvas, "Button", {0, 100}, {120, 50}, night);
    // The caption's own box is wide enough at 300, but the button behind it is only 120 wide: this
    // is the spill over an ancestor, not a text too big for its box.
    Label(button, "Caption", {0, 0}, {300, 40}, "MUCH TOO LONG FOR IT");
    SceneObject* box = Panel(canvas, "Box", {0, -50}, {300, 200}, night);
    dl::Text* cut = Label(box, "Cut", {0, 0}, {200, 30}, "one\ntwo\nthree");
    cut->wrap = true;
    Label(box, "Fine", {0, 60}, {200, 40}, "FITS");
    // Gives the label a dark ground without being its parent, so the screen's edge is the only
    // fault left to find. The panel runs off the screen too, but only texts are checked for cuts.
    Panel(canvas, "Edge", {330, 0}, {200, 100}, night);
    Label(canvas, "OffScreen", {390, 0}, {200, 40}, "RUNS OFF");
    // The caption's ends lie on the white world, unreadable too.
    EXPECT_THAT(Keys(), ElementsAre("clipped Button/Caption", "contrast Button/Caption", "clipped Box/Cut",
                                    "clipped OffScreen"));
}

TEST_F(ScreenAuditTest, ATextOverAnotherButtonOverlapsIt) {
    const Color night{0.1f, 0.1f, 0.15f, 1};
    SceneObject* car = Panel(canvas, "CarButton", {0, 0}, {150, 150}, night);
    car->AddComponent<dl::Button>();
    // The tab lies within the car button's area but is its sibling, so its text does not count as
    // the button's own. Its opaque panel does not excuse the overlap: only a full-screen shade
    // that takes the pointer does.
    SceneObject* tab = Panel(canvas, "Tab", {0, 60}, {120, 30}, night);
    Label(tab, "More", {0, 0}, {110, 26}, "MORE", {1, 1, 1, 1}, 16);
    SceneObject* own = Panel(canvas, "Play", {0, -200}, {150, 60}, night);
    own->AddComponent<dl::Button>();
    Label(own, "Label", {0, 0}, {140, 50}, "PLAY");
    EXPECT_THAT(Keys(), ElementsAre("overlap Tab/More & CarButton"));
}

TEST_F(ScreenAuditTest, ElementsOfTheDrivingScreensMustLeaveTheRoadAheadFree) {
    SceneObject* hud = MakeWidget(canvas, "Hud", {0, 0}, {800, 600});
    Panel(hud, "Bar", {0, 200}, {240, 22}, {0.2f, 0.8f, 0.4f, 1});
    Panel(hud, "Corner", {-350, 250}, {60, 60}, {0.2f, 0.8f, 0.4f, 1});
    Panel(canvas, "Menu", {0, 200}, {100, 100}, {0.2f, 0.8f, 0.4f, 1});
    layoutcheck::AuditOptions band;
    band.bandRoots = {hud};
    // Fourteen points up the line x = 400, from y = 320 to 580. Corner lies off that line, and
    // Menu is not under a band root.
    for (float y = 320; y < 600; y += 20) band.band.push_back({400, y});
    EXPECT_THAT(Keys(band), ElementsAre("road Hud/Bar")) << "only the HUD's own elements count";
    // With no band points the road check is skipped, whatever the roots are.
    band.band.clear();
    EXPECT_THAT(Keys(band), IsEmpty());
}

}  // namespace
