// The notice across the top of the screen: drawn over every canvas while its time
// runs, its words in glyphs, gone once its time is up or another replaces it.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/ScreenNotice.h"

using namespace dl;

namespace {
class Notice : public uitest::UiScene {
protected:
    void TearDown() override {
        ScreenNotice::Clear();
        UiScene::TearDown();
    }
};

TEST_F(Notice, ShowsOverTheScreenUntilItsTimeIsUp) {
    MakeCanvas();
    const size_t without = DrawFrame().size();
    ScreenNotice::Show("Level 3 could not be loaded", 0.2f);
    EXPECT_EQ(ScreenNotice::Text(), "Level 3 could not be loaded");
    const auto shown = DrawFrame();
    // A band and one glyph a letter, over the top of the screen.
    ASSERT_GE(shown.size(), without + 20);
    const ScreenQuad& band = shown[without];
    EXPECT_EQ(band.texture, nullptr);
    EXPECT_FLOAT_EQ(band.rect.y + band.rect.height, 600.0f);
    EXPECT_FLOAT_EQ(band.rect.width, 800.0f);
    ScreenNotice::Show("Another", 5);
    EXPECT_LT(DrawFrame().size(), shown.size()) << "the later notice replaces the first";
    // Its time is the frames' time, not the wall clock's.
    ScreenNotice::Show("Short", 0.05f);
    ScreenNotice::Advance(0.03f);
    EXPECT_EQ(ScreenNotice::Text(), "Short");
    ScreenNotice::Advance(0.03f);
    EXPECT_TRUE(ScreenNotice::Text().empty());
    EXPECT_EQ(DrawFrame().size(), without);
}
}  // namespace
