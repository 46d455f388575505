// The catalogue reader and the lookup: translations found, missing ones shown in
// English, placeholders filled in the translation's order, plural forms by each
// language's rule, and broken or hostile files refused with a reason (or, for a
// bad entry, that entry alone left in English).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i18n/Catalogue.h"
#include "engine/i18n/PluralRule.h"
#include "engine/i18n/Translate.h"
#include "tests/engine/i18n/MoFile.h"

using dl::i18n::Catalogue;
using namespace std::string_literals;
using i18ntest::Header;
using i18ntest::MoFile;

namespace {
// Builds small compiled catalogues in memory with MoFile, hands them to Catalogue::Load, and
// checks what comes out at each level: the raw entries from Find and FindPlural, the filled texts
// from Tr, TrFormat and TrPlural, and the plural rule and UTF-8 check by themselves. The language
// in use is shared by the whole process, so tests that switch it run in LookupTest, which switches
// back. Refusals are checked by their reason as well as their result.
const char* kPolish = "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
// Unlike the Polish rule, the first form goes by the last digit: 21 and 101 take form 0 here,
// where Polish gives 21 form 2. The n%100 test keeps 11 and 111 out of it.
const char* kRussian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

// Expects the load to succeed, but hands the catalogue back even when it did not: gtest's ASSERT
// macros need a void function, so a failure is recorded here and the caller runs on.
Catalogue Load(const std::string& bytes, std::vector<std::string>* warnings = nullptr) {
    Catalogue c;
    std::string error;
    std::vector<std::string> w;
    EXPECT_TRUE(c.Load(bytes, "test.mo", error, w)) << error;
    if (warnings) *warnings = w;
    return c;
}

class LookupTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops early cannot leave its catalogue in
    // use for the next one.
    void TearDown() override { dl::i18n::UseSource(); }
};
}  // namespace

TEST_F(LookupTest, TranslationsShowAndMissingTextsStayInEnglish) {
    // The s suffix keeps the bytes after "\0"; a plain literal turned into std::string would end
    // at the first NUL and lose the plural.
    dl::i18n::UseCatalogue("de", Load(MoFile({{"", Header("nplurals=2; plural=(n != 1);")},
                                              {"PLAY", "SPIELEN"},
                                              {"LEVEL {0}  \u00b7  STAGE {1} OF {2}", "ETAPPE {1}/{2} \u00b7 LEVEL {0}"},
                                              {"{0} coin\0{0} coins"s, "eine M\u00fcnze\0{0} M\u00fcnzen"s}})));
    EXPECT_EQ(dl::i18n::Tr("PLAY"), "SPIELEN");
    EXPECT_EQ(dl::i18n::Tr("GARAGE"), "GARAGE") << "no entry: the source shows";
    // The catalogue does hold an entry under the empty source, its header, so an ordinary lookup
    // would show the header's text.
    EXPECT_EQ(dl::i18n::Tr(""), "") << "the empty text is never the header";
    EXPECT_EQ(dl::i18n::TrFormat("LEVEL {0}  \u00b7  STAGE {1} OF {2}", {"7", "2", "3"}), "ETAPPE 2/3 \u00b7 LEVEL 7")
        << "the translation orders the numbers";
    EXPECT_EQ(dl::i18n::TrFormat("LEVEL {0}", {"7"}), "LEVEL 7") << "a missing text is filled too";
    // For 1 the rule n != 1 gives form 0, which may leave {0} out altogether; for 5 it gives form
    // 1, filled with the count itself.
    EXPECT_EQ(dl::i18n::TrPlural("{0} coin", "{0} coins", 1), "eine M\u00fcnze");
    EXPECT_EQ(dl::i18n::TrPlural("{0} coin", "{0} coins", 5), "5 M\u00fcnzen");
    EXPECT_EQ(dl::i18n::CurrentLanguage(), "de");

    const auto before = dl::i18n::Generation();
    dl::i18n::UseSource();
    EXPECT_NE(dl::i18n::Generation(), before) << "texts laid out before must look again";
    EXPECT_EQ(dl::i18n::Tr("PLAY"), "PLAY");
    EXPECT_EQ(dl::i18n::TrPlural("{0} coin", "{0} coins", 1), "1 coin");
    EXPECT_EQ(dl::i18n::TrPlural("{0} coin", "{0} coins", 0), "0 coins");
}

TEST(Fill, ReplacesOnlyPlaceholdersItHasArgumentsFor) {
    EXPECT_EQ(dl::i18n::Fill("{1} of {0}", {"a", "b"}), "b of a");
    EXPECT_EQ(dl::i18n::Fill("{0}{0}", {"x"}), "xx");
    // With one argument only {0} could be filled, so an index past the list, a name, an empty pair
    // and an unclosed brace all pass through.
    EXPECT_EQ(dl::i18n::Fill("{2} {x} {} {", {"a"}), "{2} {x} {} {") << "left as written";
}

TEST(PluralRule, PicksEachLanguagesForm) {
    // Each pair is a count and the form expected for it. In Polish 22 ends in 2 and 22%100 is at
    // least 20, so form 1; 12 ends in 2 as well, but 12%100 is neither below 10 nor from 20 up, so
    // form 2. In the last row 1*5 gives 5, with only forms 0 and 1 to choose from.
    struct Case {
        const char* rule;
        std::vector<std::pair<unsigned long, int>> forms;
    } cases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {11, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        {kPolish, {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {14, 2}, {22, 1}, {25, 2}, {112, 2}, {0, 2}}},
        {kRussian, {{1, 0}, {21, 0}, {11, 2}, {2, 1}, {24, 1}, {12, 2}, {5, 2}, {101, 0}, {111, 2}}},
        {"nplurals=1; plural=0;", {{0, 0}, {7, 0}}},
        {"nplurals=2; plural=n%0;", {{3, 0}}},  // a division by zero picks the first form
        {"nplurals=2; plural=n*5;", {{1, 0}}},  // a form past the count is the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        dl::i18n::PluralRule rule;
        std::string error;
        // Stops at a rule that does not parse: FormFor would then answer by the English rule, and
        // the checks below would say nothing about this row.
        ASSERT_TRUE(rule.Parse(c.rule, error)) << error;
        for (auto [n, form] : c.forms) EXPECT_EQ(rule.FormFor(n), form) << "n=" << n;
    }
}

TEST(PluralRule, RefusesWhatItCannotRead) {
    // The parentheses balance and the syntax is right, so this one has to be refused for its size
    // or depth, not for a mistake in it.
    const std::string deep = "nplurals=2; plural=" + std::string(200, '(') + "n" + std::string(200, ')') + ";";
    // In order: a choice without its second branch, no forms at all, a count that is no number, no
    // count, an open parenthesis, an assignment for a comparison, and an unknown variable.
    for (const std::string& bad : {std::string("nplurals=2; plural=n ? 1;"), std::string("nplurals=0; plural=0;"),
                                   std::string("nplurals=x; plural=0;"), std::string("plural=n != 1;"),
                                   std::string("nplurals=2; plural=(n != 1;"), std::string("nplurals=2; plural=n = 1;"),
                                   std::string("nplurals=2; plural=m;"), deep}) {
        SCOPED_TRACE(bad.substr(0, 60));
        dl::i18n::PluralRule rule;
        std::string error;
        EXPECT_FALSE(rule.Parse(bad, error));
        EXPECT_FALSE(error.empty());
        // Both counts are needed: a rule stuck on form 0 would pass the first check alone.
        EXPECT_EQ(rule.FormFor(1), 0) << "the rule in force stays English's";
        EXPECT_EQ(rule.FormFor(2), 1);
    }
}

TEST(Catalogue, PluralEntriesFollowTheRuleOfTheirHeader) {
    Catalogue pl = Load(MoFile({{"", Header(kPolish)},
                                {"{0} coin\0{0} coins"s, "{0} moneta\0{0} monety\0{0} monet"s}}));
    // The key is the singular alone, and the form comes back with {0} still in it; filling is left
    // to the Translate functions.
    EXPECT_EQ(*pl.FindPlural("{0} coin", 1), "{0} moneta");
    EXPECT_EQ(*pl.FindPlural("{0} coin", 3), "{0} monety");
    EXPECT_EQ(*pl.FindPlural("{0} coin", 5), "{0} monet");
    EXPECT_EQ(pl.FindPlural("{0} crate", 5), nullptr);
}

TEST(Catalogue, RefusesABrokenFileWithItsReason) {
    // With two entries the source table takes bytes 28 to 43, the translation table 44 to 59, and
    // the strings start at 60. The cuts and patches below count on this layout.
    const std::string good = MoFile({{"", Header("nplurals=2; plural=(n != 1);")}, {"PLAY", "SPIELEN"}});
    std::string pointsOut = good;
    // Byte 43 is the high byte of that little-endian offset, so 61 (0x3d) becomes 0x7f00003d.
    pointsOut[28 + 8 + 7] = '\x7f';  // the second source's offset far past the end
    std::string noNul = good;
    // The last byte is the NUL after "SPIELEN"; the recorded length still fits the file, so only
    // the missing end is wrong.
    noNul.back() = 'x';
    // The cut at 14 falls inside the header's fourth word, the one at 40 inside the source table
    // while the count still says 2. The last row overwrites the count, bytes 8 to 11, with
    // 0x0fffffff, which is 268435455 entries.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "too short"},
        {"not a catalogue", std::string(40, 'a'), "not a compiled message catalogue"},
        {"cut in its header", good.substr(0, 14), "header is cut short"},
        {"cut in its tables", good.substr(0, 40), "points outside the file"},
        {"an offset past the end", pointsOut, "points outside the file"},
        {"a string without its end", noNul, "points outside the file"},
        {"another charset", MoFile({{"", "Content-Type: text/plain; charset=ISO-8859-2\n"}}), "not in UTF-8"},
        {"a broken plural rule", MoFile({{"", Header("nplurals=2; plural=n ? ;")}}), "plural rule"},
        {"an entry twice", MoFile({{"PLAY", "A"}, {"PLAY", "B"}}), "is there twice"},
        {"a huge count", good.substr(0, 8) + std::string("\xff\xff\xff\x0f", 4) + good.substr(12), "entries; at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue catalogue;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(catalogue.Load(c.bytes, "de.mo", error, warnings));
        EXPECT_NE(error.find("de.mo"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Nothing is kept from a refused file, not even the first "PLAY" of the doubled entry,
        // which was good by itself.
        EXPECT_EQ(catalogue.Size(), 0u);
    }
}

TEST(Catalogue, LeavesOutABadEntryAloneWithAWarning) {
    std::vector<std::string> warnings;
    // There is no header entry here, and that alone brings neither an error nor a warning. In
    // "GAR\xc3\x28GE" the byte c3 opens a two-byte letter, but 28 cannot continue it.
    Catalogue c = Load(MoFile({{"PLAY", "SPIELEN"},
                               {"LEVEL {0}", "LEVEL"},             // the number would be lost
                               {"STAGE {0} OF {1}", "{0} {2}"},    // and here one made up
                               {"GARAGE", "GAR\xc3\x28GE"},        // not UTF-8
                               {"MORE", "MEHR {0}"}}),             // a placeholder with nothing to fill it
                       &warnings);
    EXPECT_EQ(*c.Find("PLAY"), "SPIELEN");
    for (const char* left : {"LEVEL {0}", "STAGE {0} OF {1}", "GARAGE", "MORE"}) EXPECT_EQ(c.Find(left), nullptr) << left;
    // One warning for each bad entry, in file order, so index 0 is "LEVEL {0}" and index 2 is
    // "GARAGE".
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("does not keep its placeholders {0}"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("is not UTF-8"), std::string::npos) << warnings[2];
}

TEST(Catalogue, ReadsBigEndianFiles) {
    std::string le = MoFile({{"PLAY", "SPIELEN"}});
    std::string be = le;
    // Reverses each 32-bit word of the 28-byte header and of the two 8-byte table rows. The
    // strings start at 44 and stay as they are; a second entry would need a larger bound.
    for (std::size_t i = 0; i < 28 + 16; i += 4) std::swap(be[i], be[i + 3]), std::swap(be[i + 1], be[i + 2]);
    Catalogue c = Load(be);
    ASSERT_NE(c.Find("PLAY"), nullptr);
    EXPECT_EQ(*c.Find("PLAY"), "SPIELEN");
}

TEST(Utf8, RefusesOverlongSurrogateAndCutForms) {
    EXPECT_TRUE(dl::i18n::IsUtf8("Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xd0\xaf \xe2\x80\xa6"));
    // In order: an overlong "/", the surrogate U+D800, a three-byte letter cut after two, a
    // five-byte form, and a continuation byte with no lead.
    for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xe2\x80", "\xf8\x88\x80\x80\x80", "\x80"})
        EXPECT_FALSE(dl::i18n::IsUtf8(bad)) << bad;
}
