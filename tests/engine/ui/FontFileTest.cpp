// Font files as outside input: the fonts the game ships with read as before, and a
// truncated or damaged file is refused with its reason before stb reads it (it used
// to assert or read past the buffer), and a text asking for it gets the bundled font
// with one error line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "UiTestSupport.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/support/TestFolder.h"

using namespace dl;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kTiny = std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/../tests/fuzz/corpus/font/tiny_format4_pairs.ttf";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t Be32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v & 0xFF);
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, std::uint16_t(v >> 16));
    Put16(b, at + 2, std::uint16_t(v));
}
// Where a table's directory entry sits (0 when absent).
std::size_t Entry(const std::string& b, const char* tag) {
    const std::size_t n = std::uint8_t(b[4]) << 8 | std::uint8_t(b[5]);
    for (std::size_t i = 0; i < n; ++i)
        if (std::memcmp(b.data() + 12 + 16 * i, tag, 4) == 0) return 12 + 16 * i;
    return 0;
}
std::size_t Table(const std::string& b, const char* tag) { return Be32(b, Entry(b, tag) + 8); }

// Reads everything a text can ask of a font.
void Exercise(Font& f) {
    for (int c : {int('A'), int('V'), int('O'), 0xC1, int('g'), 0x1F600, -5, 0x7FFFFFFF})
        for (int px : {8, 40, 512}) {
            f.GetGlyph(c, px);
            f.Advance(c, 20);
            f.Kerning('A', c, 20);
        }
}

class FontFiles : public uitest::UiScene {};

TEST_F(FontFiles, TheShippedFontsReadAndDraw) {
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto f = Font::FromBytes(ReadAll("/usr/share/fonts/truetype/dejavu/" + std::string(name) + ".ttf"), name, error);
        ASSERT_TRUE(f) << error;
        EXPECT_GT(f->GetGlyph('A', 32).width, 10);
        EXPECT_GT(f->Advance('W', 20), f->Advance('i', 20));
        EXPECT_LT(f->Kerning('A', 'V', 20), 0);  // its pair kerning is still read
        EXPECT_EQ(f->GetGlyph(0xC1, 32).width, f->GetGlyph('A', 32).width);  // a composite glyph
    }
    std::string error;
    auto tiny = Font::FromBytes(ReadAll(kTiny), "tiny", error);
    ASSERT_TRUE(tiny) << error;
    EXPECT_GT(tiny->GetGlyph('O', 32).width, 0);  // a contour that starts off the curve
    EXPECT_LT(tiny->Kerning('A', 'V', 20), 0);
}

// Every length of a small font short of whole, and a spread of lengths of the real
// one: each is refused with a reason, or is safe to read to the end.
TEST_F(FontFiles, ATruncatedFontIsRefusedOrSafe) {
    const std::string tiny = ReadAll(kTiny), dejavu = ReadAll(kDejaVu);
    ASSERT_GT(tiny.size(), 100u);
    ASSERT_GT(dejavu.size(), 100000u);
    std::vector<std::string> cuts;
    for (std::size_t n = 0; n < tiny.size(); ++n) cuts.push_back(tiny.substr(0, n));
    for (std::size_t n : {std::size_t(12), std::size_t(300), std::size_t(4096), dejavu.size() / 3, dejavu.size() / 2,
                          dejavu.size() - 4096, dejavu.size() - 1})
        cuts.push_back(dejavu.substr(0, n));
    int refused = 0;
    for (const std::string& cut : cuts) {
        SCOPED_TRACE(cut.size());
        std::string error;
        auto f = Font::FromBytes(cut, "cut.ttf", error);
        if (f) {
            Exercise(*f);
        } else {
            EXPECT_FALSE(error.empty());
            ++refused;
        }
    }
    // Only the last bytes of a table can go unnoticed (padding nobody reads).
    EXPECT_GE(refused, static_cast<int>(cuts.size()) - 8);
}

TEST_F(FontFiles, ADamagedFontIsRefusedWithItsReason) {
    const std::string good = ReadAll(kTiny);
    ASSERT_FALSE(good.empty());
    const struct Case {
        const char* what;
        void (*damage)(std::string&);
        const char* reason;
    } cases[] = {
        {"a table past the end", [](std::string& b) { Put32(b, Entry(b, "glyf") + 8, std::uint32_t(b.size())); },
         "table glyf runs past the end"},
        {"a character map stb asserts on",
         [](std::string& b) { Put16(b, Table(b, "cmap") + 12, 2); }, "character map format 2 is not supported"},
        {"a search header that walks off the segments",
         [](std::string& b) { Put16(b, Table(b, "cmap") + 12 + 12, 0x7FFE); }, "bad search header"},
        {"a composite that contains itself",
         [](std::string& b) { Put16(b, Table(b, "glyf") + Be32(b, Table(b, "loca") + 16) + 12, 4); },
         "glyph 4 contains itself"},
        {"glyph offsets out of order",
         [](std::string& b) { Put32(b, Table(b, "loca") + 8, 0xFFFF); }, "lies outside the glyf table"},
        {"no metrics", [](std::string& b) { Put16(b, Table(b, "hhea") + 34, 0); }, "no glyph metrics"},
        {"an em of 0", [](std::string& b) { Put16(b, Table(b, "head") + 18, 0); }, "bad em size"},
        {"a pair set past its table",
         [](std::string& b) { Put16(b, Table(b, "GPOS") + 10 + 4 + 8 + 10, 0xFFF0); }, "positioning table is cut short"},
        {"CFF outlines", [](std::string& b) { b.replace(0, 4, "OTTO"); }, "CFF outlines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        c.damage(bad);
        std::string error;
        EXPECT_EQ(Font::FromBytes(bad, "bad.ttf", error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// One glyph must not cost seconds, megabytes or the stack: stb builds a glyph's
// parts by recursion and copies each part's points onto what it has so far.
TEST_F(FontFiles, AGlyphPastTheLimitsIsRefused) {
    const std::string corpus = std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/../tests/fuzz/corpus/font/";
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"broken_nested_too_deep.ttf", "nests too deeply"},  // each glyph checked before the one placing it
        {"broken_too_many_parts.ttf", "has too many parts"},
        {"broken_costly_composite.ttf", "costs too much to draw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = ReadAll(corpus + c.file);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        EXPECT_EQ(Font::FromBytes(bytes, c.file, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(FontFiles, ABrokenFontGivesWayToTheBundledOneWithOneLine) {
    dltest::TestFolder folder("dl_broken_font");
    const std::string dejavu = ReadAll(kDejaVu);
    std::ofstream((folder / "Broken.ttf").string(), std::ios::binary) << dejavu.substr(0, dejavu.size() / 2);
    Font::AddSearchFolder(folder.Path().string());
    SceneObject* canvas = MakeCanvas();
    auto* t = MakeWidget(canvas, "Text", {0, 0}, {300, 100})->AddComponent<Text>();
    t->SetText("Hello");
    t->font = "Broken";
    DrawFrame();
    DrawFrame();
    EXPECT_FALSE(t->Layout().Glyphs().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken.ttf"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("using DejaVuSans"), std::string::npos) << errors[0];
    EXPECT_EQ(Font::Get("Broken"), Font::Get("DejaVuSans"));

    // A damaged copy that shadows a sound one gives way to it, also with one line.
    errors.clear();
    std::ofstream((folder / "DejaVuSans-Oblique.ttf").string(), std::ios::binary) << dejavu.substr(0, 5000);
    auto oblique = Font::Get("DejaVuSans-Oblique");
    ASSERT_TRUE(oblique);
    EXPECT_EQ(oblique->Path(), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((folder / "DejaVuSans-Oblique.ttf").string()), std::string::npos) << errors[0];
}

// Fonts come from the search folders and the content's fonts/, never from a
// content/fonts/ under whatever folder the game was started in.
TEST_F(FontFiles, TheWorkingFolderIsNotSearched) {
    dltest::TestFolder cwd("dl_font_cwd");
    std::filesystem::create_directories(cwd / "content/fonts");
    std::filesystem::copy_file(kDejaVu, cwd / "content/fonts/OnlyInTheWorkingFolder.ttf");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(cwd.Path());
    auto font = Font::Get("OnlyInTheWorkingFolder");
    std::filesystem::current_path(before);
    ASSERT_TRUE(font);
    EXPECT_NE(font->Path().find("/usr/share/fonts"), std::string::npos) << font->Path();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not found"), std::string::npos) << errors[0];
}

// Font names come from templates: none leads out of the font folders.
TEST_F(FontFiles, AFontNameIsAPlainName) {
    for (const char* name : {"../../../../usr/share/fonts/truetype/dejavu/DejaVuSans", "/etc/passwd", "sub/Font", ".."}) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_EQ(Font::Get(name), Font::Get("DejaVuSans"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is not a plain font name"), std::string::npos) << errors[0];
    }
}

}  // namespace
