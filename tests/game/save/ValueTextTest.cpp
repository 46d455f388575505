// The texts the store writes for ints, booleans and int arrays, and what it
// accepts when reading them back.
#include <gtest/gtest.h>

#include <climits>

#include "game/save/ValueText.h"

namespace {

TEST(ValueText, IntsWriteInPlainDecimalAndParseAs32Bit) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(250), "250");
    EXPECT_EQ(IntToText(-1), "-1");
    // INT_MIN has no positive counterpart in an int, so a writer that negated first would overflow
    // here.
    EXPECT_EQ(IntToText(INT_MIN), "-2147483648");

    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Surrounding blanks and one leading plus are allowed, but the rest must be a number to its
    // end: 12a is refused, not read as 12. One past either end of the range, such as 2147483648,
    // gives nullopt, neither wrapped nor clamped.
    const Case cases[] = {
        {"0", 0},           {"-1", -1},          {"  42\t", 42},     {"+7", 7},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt},
        {"+-1", std::nullopt}, {"1.5", std::nullopt}, {"12a", std::nullopt}, {"0x10", std::nullopt},
        {"1 2", std::nullopt}, {"True", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IntFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValueText, BoolsIgnoreCaseAndSurroundingSpace) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    // The trimmed word must match in full, so Tru and True1 are both refused, and the text of the
    // int 1 does not read back as true.
    const Case cases[] = {
        {"True", true},   {"False", false},  {"TRUE", true},  {"false", false}, {" tRuE \n", true},
        {"", std::nullopt}, {"1", std::nullopt}, {"yes", std::nullopt}, {"Tru", std::nullopt}, {"True1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BoolFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValueText, IntArraysAreCompactJson) {
    EXPECT_EQ(IntArrayToText({0, -1, -1}), "{\"array\":[0,-1,-1]}");
    EXPECT_EQ(IntArrayToText({}), "{\"array\":[]}");

    using V = std::vector<int>;
    struct Case {
        const char* text;
        std::optional<V> value;
    };
    // Reading is looser than writing: spaces and other keys may surround the array. One element
    // that is not a 32-bit integer refuses the whole text, and an empty array reads as V{},
    // distinct from the nullopt of a failed read.
    const Case cases[] = {
        {"{\"array\":[0,-1,-1]}", V{0, -1, -1}},
        {"{\"array\":[]}", V{}},
        {" { \"other\": 1, \"array\" : [ 5 , 2147483647, -2147483648 ] } ", V{5, INT_MAX, INT_MIN}},
        {"{\"array\":[2147483648]}", std::nullopt},
        {"{\"array\":[1.5]}", std::nullopt},
        {"{\"array\":[\"1\"]}", std::nullopt},
        {"{\"array\":[[1]]}", std::nullopt},
        {"{\"array\":5}", std::nullopt},
        {"{\"arr\":[1]}", std::nullopt},
        {"[1,2]", std::nullopt},
        {"{\"array\":[1,2]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IntArrayFromText(c.text), c.value) << c.text;
}

}  // namespace
