// Text: best fit within its size range, wrapping and alignment inside the box, the
// font fallback, and a layout that is kept while nothing changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/support/TestFolder.h"

using namespace dl;

namespace {

// Checks how text is sized, wrapped, aligned, cut and cached by building one widget on a canvas,
// drawing a frame, then reading back the shown size, line count, bounds, glyphs or quads. Each
// scene test sets its fields before DrawFrame, since the results it reads are those of the last
// frame drawn. Font errors reach the tests through the base fixture's log listener. The last test
// decodes UTF-8 directly and needs no scene.
class TextScene : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // canvas.
        ASSERT_TRUE(Font::Get("DejaVuSans")) << "fonts-dejavu-core is needed for the text tests";
        canvas = MakeCanvas();
    }
    // The default anchors and pivot centre the widget, so its local box is symmetric about zero: a
    // 120-wide box runs from -60 to 60.
    Text* MakeText(Vec2 size, std::string_view content) {
        SceneObject* o = MakeWidget(canvas, "Text", {0, 0}, size);
        auto* t = o->AddComponent<Text>();
        t->SetText(content);
        return t;
    }
    // Edges that touch count as inside; the slack of a thousandth of a unit absorbs float
    // rounding.
    static bool Inside(UiBox inner, UiBox outer) {
        const float e = 1e-3f;
        return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e && inner.max.x <= outer.max.x + e &&
               inner.max.y <= outer.max.y + e;
    }
    SceneObject* canvas = nullptr;
};

TEST_F(TextScene, BestFitPicksTheLargestSizeThatFitsWithinItsRange) {
    struct Case {
        const char* content;
        Vec2 box;
        int minSize, maxSize;
        // With both flags false the size may land anywhere in the range, and the fit checks below
        // decide whether it is right.
        bool atMax, atMin;
    };
    const Case cases[] = {
        {"GO", {300, 200}, 10, 40, true, false},  // short text: the largest size
        {"STAGE 2\nCOMPLETE", {200, 60}, 8, 80, false, false},
        {"A much longer sentence that has to be wrapped over several lines to fit in here", {160, 60}, 6, 60, false, false},
        {"Far too much text for such a small box, it cannot fit at any allowed size", {40, 10}, 12, 30, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Text* t = MakeText(c.box, c.content);
        t->bestFit = true;
        t->minSize = c.minSize;
        t->maxSize = c.maxSize;
        t->overflowVertically = true;
        DrawFrame();
        int size = t->ShownFontSize();
        EXPECT_GE(size, c.minSize);
        EXPECT_LE(size, c.maxSize);
        if (c.atMax) {
            EXPECT_EQ(size, c.maxSize);
        }
        if (c.atMin) {
            EXPECT_EQ(size, c.minSize);  // never below the minimum, even when it overflows
        } else {
            // Only text that can fit is held to its box; the atMin case spills out by design.
            UiBox box = t->Object().GetComponent<UiRect>()->LocalBox();
            EXPECT_TRUE(Inside(t->TextBounds(), box));
            // One size up would not fit: the choice is the largest.
            if (size < c.maxSize) {
                // Laying the same words out separately, one size larger, proves the choice is
                // tight: if 20 was shown, 21 must fail. At maxSize there is no larger size to try.
                TextStyle style;
                style.size = static_cast<float>(size + 1);
                TextLayout probe;
                EXPECT_FALSE(probe.Fits(*Font::Get("DejaVuSans"), c.content, style, c.box));
            }
        }
        // The widget goes before the next case, so each frame lays out just one text.
        world.Destroy(&t->Object());
        world.FlushDestroys();
    }
}

TEST_F(TextScene, LongTextShrinksAsTheTextGrows) {
    Text* t = MakeText({200, 50}, "12");
    t->bestFit = true;
    t->minSize = 10;
    t->maxSize = 48;
    DrawFrame();
    int shortSize = t->ShownFontSize();
    // Thirteen digits with no space give wrapping nowhere to break, so the size has to give way.
    t->SetText("1234567890123");
    DrawFrame();
    EXPECT_LT(t->ShownFontSize(), shortSize);
    EXPECT_GE(t->ShownFontSize(), 10);
}

TEST_F(TextScene, WrapsAtSpacesAndAlignsInsideTheBox) {
    Text* t = MakeText({120, 300}, "Break all the boxes!");
    t->fontSize = 20;
    t->alignment = TextAlignment::UpperCenter;
    DrawFrame();
    EXPECT_GE(t->LineCount(), 2);
    UiBox box = t->Object().GetComponent<UiRect>()->LocalBox();
    UiBox b = t->TextBounds();
    EXPECT_TRUE(Inside(b, box));
    // Y grows upwards, so the upper edge of the box is max.y and the lower one min.y.
    EXPECT_NEAR(b.max.y, box.max.y, 1e-3);                          // upper
    // The box is centred on zero, so the middle of the text should be too, within 12 units.
    EXPECT_NEAR((b.min.x + b.max.x) / 2, 0, 0.6 * 20);              // centred lines

    t->alignment = TextAlignment::LowerRight;
    // With wrapping off, the newline alone splits the text, hence exactly two lines.
    t->wrap = false;
    t->SetText("Collect all the\ncoins!");
    DrawFrame();
    EXPECT_EQ(t->LineCount(), 2);
    EXPECT_NEAR(t->TextBounds().max.x, box.max.x, 1e-3);
    EXPECT_NEAR(t->TextBounds().min.y, box.min.y, 1e-3);
}

TEST_F(TextScene, LinesThatDoNotFitAreCutUnlessAllowedToOverflow) {
    // A height of 30 has room for one line at size 20 but not for two.
    Text* t = MakeText({300, 30}, "one\ntwo\nthree");
    t->fontSize = 20;
    DrawFrame();
    EXPECT_EQ(t->LineCount(), 1);
    t->SetOverflowVertically(true);
    DrawFrame();
    EXPECT_EQ(t->LineCount(), 3);
}

TEST_F(TextScene, GlyphQuadsSampleTheAtlasAndTakeTheColour) {
    Text* t = MakeText({300, 100}, "A");
    t->fontSize = 40;
    t->color = {1, 0, 0, 0.5f};
    const auto& q = DrawFrame();
    ASSERT_EQ(q.size(), 1u);
    const Texture* atlas = q[0].texture;
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(q[0].color, (Color{1, 0, 0, 0.5f}));
    // The quad's texels hold the glyph: some coverage inside its uv rectangle.
    int x0 = static_cast<int>(q[0].uv.u0 * atlas->Width()), x1 = static_cast<int>(q[0].uv.u1 * atlas->Width());
    int y0 = static_cast<int>(q[0].uv.v0 * atlas->Height()), y1 = static_cast<int>(q[0].uv.v1 * atlas->Height());
    int covered = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) covered += atlas->GetPixel(x, y).a > 128;
    // More than a fifth of the quad must be over half opaque: a 25 by 30 quad needs over 150 such
    // texels.
    EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 5);
    // Rasterised at screen pixels: a 40-unit "A" on a 1:1 canvas is about 28 pixels tall.
    EXPECT_NEAR(q[0].rect.height, 29, 3);
}

TEST_F(TextScene, UnchangedTextKeepsItsLayout) {
    Text* t = MakeText({300, 100}, "COINS 120");
    DrawFrame();
    const LaidGlyph* before = t->Layout().Glyphs().data();
    // The pointer shows whether the storage was kept; the copy preserves the old glyphs for
    // comparison after the text changes.
    std::vector<LaidGlyph> copy = t->Layout().Glyphs();
    t->SetText("COINS 120");
    DrawFrame();
    EXPECT_EQ(t->Layout().Glyphs().data(), before);
    ASSERT_EQ(t->Layout().Glyphs().size(), copy.size());
    t->SetText("COINS 121");
    DrawFrame();
    ASSERT_EQ(t->Layout().Glyphs().size(), copy.size());
    EXPECT_NE(t->Layout().Glyphs().back().atlasX, copy.back().atlasX);  // a different last digit
}

TEST_F(TextScene, UnknownFontFallsBackWithOneError) {
    Text* t = MakeText({300, 100}, "Hello");
    t->font = "NoSuchFontAnywhere";
    DrawFrame();
    // The second frame would raise the count to two if the error were logged on every draw.
    DrawFrame();
    EXPECT_FALSE(t->Layout().Glyphs().empty());
    int mentions = 0;
    for (const std::string& e : errors) mentions += e.find("NoSuchFontAnywhere") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

// A font file is outside input: a FIFO must not stall the start, a folder or a
// broken file must not crash it; each is refused with its reason.
TEST_F(TextScene, AFontFileThatCannotBeAFontIsRefusedWithItsReason) {
    dltest::TestFolder folder("dl_fonts");
    const std::string fifo = (folder / "Fifo.ttf").string(), dir = (folder / "Dir.ttf").string(),
                      junk = (folder / "Junk.ttf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir);
    std::ofstream(junk) << "not a font at all";
    const struct {
        // These references bind to the named strings above, which outlive the table.
        const std::string& path;
        // Null means that only the refusal is checked, not its wording.
        const char* reason;
    } cases[] = {{fifo, "is not a regular file"}, {dir, "is not a regular file"}, {junk, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so the count below covers this file alone.
        errors.clear();
        EXPECT_EQ(Font::FromFile(c.path), nullptr);
        if (c.reason) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.path + ": " + c.reason), std::string::npos) << errors[0];
        }
    }
}

TEST(TextUtf8, DecodesAndReplacesMalformedBytes) {
    // One, two and three byte characters, then FF, which can never start a sequence, then a lead
    // byte with nothing after it. The index should pass through 1, 3, 6, 7 and 8: each bad byte
    // costs one step and yields U+FFFD, so decoding always moves on.
    std::string s = "A\xC3\xA9\xE2\x82\xAC\xFF\xC3";
    size_t i = 0;
    EXPECT_EQ(NextCodepoint(s, i), 'A');
    EXPECT_EQ(NextCodepoint(s, i), 0xE9);
    EXPECT_EQ(NextCodepoint(s, i), 0x20AC);
    EXPECT_EQ(NextCodepoint(s, i), 0xFFFD);
    EXPECT_EQ(NextCodepoint(s, i), 0xFFFD);  // a cut-off sequence at the end
    EXPECT_EQ(i, s.size());
}

}  // namespace
