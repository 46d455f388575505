// The catalogues the build compiles from po/: each shipped language loads whole,
// without a warning, with an entry for every text of the template; the fonts the
// game draws with have a glyph for every letter they use; and a Text on screen
// shows its text in the language in use, relabelling when the language changes,
// texts with numbers included.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/i18n/Languages.h"
#include "engine/i18n/Translate.h"
#include "engine/platform/FileRead.h"
#include "engine/ui/Font.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "engine/ui/Text.h"

namespace {
// The number of entries in the template: one "#:" line each.
std::size_t TemplateEntries() {
    std::ifstream in(DRIFTLINE_TEST_PO_DIR "/driftline.pot");
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line)) n += line.rfind("#: ", 0) == 0;
    return n;
}

std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

dl::i18n::Catalogue LoadShipped(std::string_view code, std::vector<std::string>& warnings) {
    const std::string path = std::string(DRIFTLINE_TEST_LOCALE_DIR) + "/" + std::string(code) + "/LC_MESSAGES/driftline.mo";
    std::string bytes, error;
    EXPECT_TRUE(dl::ReadRegularFile(path, dl::i18n::Catalogue::kMaxFileBytes, bytes, error)) << path << ": " << error;
    dl::i18n::Catalogue c;
    EXPECT_TRUE(c.Load(bytes, path, error, warnings)) << error;
    return c;
}
}  // namespace

TEST(ShippedCatalogues, EachLoadsWholeWithEveryText) {
    const std::size_t expected = TemplateEntries();
    ASSERT_GT(expected, 50u);
    for (const dl::i18n::Language& l : dl::i18n::kShipped) {
        if (l.code == dl::i18n::kSource) continue;
        SCOPED_TRACE(std::string(l.code));
        std::vector<std::string> warnings;
        dl::i18n::Catalogue c = LoadShipped(l.code, warnings);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(c.Size(), expected);
        // The game's own lookup of the same file.
        ASSERT_TRUE(dl::i18n::UseLanguage(l.code, DRIFTLINE_TEST_LOCALE_DIR));
        EXPECT_EQ(dl::i18n::CurrentLanguage(), l.code);
        EXPECT_NE(dl::i18n::Tr("SETTINGS"), "SETTINGS");
    }
    dl::i18n::UseSource();
}

TEST(ShippedCatalogues, AMissingOrBrokenCatalogueLeavesTheGameInEnglish) {
    std::vector<std::string> errors;
    const int token = dl::Log::AddListener([&](std::string_view text, bool isError) {
        if (isError) errors.emplace_back(text);
    });
    dl::Log::SetEchoToStderr(false);
    ASSERT_TRUE(dl::i18n::UseLanguage("de", DRIFTLINE_TEST_LOCALE_DIR));
    EXPECT_FALSE(dl::i18n::UseLanguage("de", "/nonexistent/locale"));
    EXPECT_EQ(dl::i18n::CurrentLanguage(), "en");
    EXPECT_EQ(dl::i18n::Tr("SETTINGS"), "SETTINGS");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/locale/de/LC_MESSAGES/driftline.mo"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("in English"), std::string::npos) << errors[0];
    dl::Log::SetEchoToStderr(true);
    dl::Log::RemoveListener(token);
}

TEST(ShippedCatalogues, TheFontsDrawEveryLetterOfEveryTranslation) {
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
        std::shared_ptr<dl::Font> font = dl::Font::Get(name);
        ASSERT_TRUE(font) << name << ": fonts-dejavu-core is needed";
        for (const dl::i18n::Language& l : dl::i18n::kShipped) {
            if (l.code == dl::i18n::kSource) continue;
            std::vector<std::string> warnings;
            dl::i18n::Catalogue c = LoadShipped(l.code, warnings);
            std::vector<std::string_view> texts = c.Translations();
            texts.push_back(l.name);  // the settings panel shows every language by its own name
            for (std::string_view t : texts)
                for (char32_t cp : CodePoints(t))
                    if (cp >= ' ')
                        EXPECT_TRUE(font->HasGlyph(static_cast<int>(cp)))
                            << name << " has no glyph for U+" << std::hex << static_cast<unsigned>(cp) << " in "
                            << l.code << " \"" << t << "\"";
        }
    }
}

namespace {
class TranslatedText : public uitest::UiScene {
protected:
    void TearDown() override {
        dl::i18n::UseSource();
        UiScene::TearDown();
    }
};
}  // namespace

TEST_F(TranslatedText, ShowsTheLanguageInUseAndRelabelsWhenItChanges) {
    dl::SceneObject* canvas = MakeCanvas();
    auto* t = MakeWidget(canvas, "Title", {0, 0}, {300, 60})->AddComponent<dl::Text>();
    t->SetText("SETTINGS");
    DrawFrame();
    EXPECT_EQ(t->ShownText(), "SETTINGS");
    ASSERT_TRUE(dl::i18n::UseLanguage("pl", DRIFTLINE_TEST_LOCALE_DIR));
    DrawFrame();
    EXPECT_EQ(t->GetText(), "SETTINGS") << "the source text stays";
    EXPECT_EQ(t->ShownText(), "USTAWIENIA");
    t->SetText("1234");  // no entry: as it is
    DrawFrame();
    EXPECT_EQ(t->ShownText(), "1234");
    t->SetText("SETTINGS");
    ASSERT_TRUE(dl::i18n::UseLanguage("ru", DRIFTLINE_TEST_LOCALE_DIR));
    DrawFrame();
    EXPECT_EQ(t->ShownText(), "\u041d\u0410\u0421\u0422\u0420\u041e\u0419\u041a\u0418");
    dl::i18n::UseSource();
    DrawFrame();
    EXPECT_EQ(t->ShownText(), "SETTINGS");

    // A text with numbers relabels at once too, its numbers where the language puts them.
    t->SetTextFormat("LEVEL {0}  \u00b7  STAGE {1} OF {2}", {"12", "2", "3"});
    EXPECT_EQ(t->GetText(), "LEVEL 12  \u00b7  STAGE 2 OF 3");
    ASSERT_TRUE(dl::i18n::UseLanguage("de", DRIFTLINE_TEST_LOCALE_DIR));
    DrawFrame();
    EXPECT_EQ(t->ShownText(), "LEVEL 12  \u00b7  ETAPPE 2 VON 3");
    ASSERT_TRUE(dl::i18n::UseLanguage("pl", DRIFTLINE_TEST_LOCALE_DIR));
    DrawFrame();
    EXPECT_EQ(t->ShownText(), "POZIOM 12  \u00b7  ETAP 2 Z 3");
    t->SetText("LEVEL 12  \u00b7  STAGE 2 OF 3");  // the same words as a plain text: no entry
    EXPECT_EQ(t->ShownText(), "LEVEL 12  \u00b7  STAGE 2 OF 3");
}
