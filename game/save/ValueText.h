// How typed values are written into the save table and read back. Used by the
// save store's typed getters and setters and by the save tool. Writing always
// produces text the reading side accepts; reading returns nothing for text that
// does not parse, and the caller then answers with its default.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Decimal, "-" for negatives, no grouping, no leading zeros.
std::string IntToText(int value);
// A 32-bit signed decimal with an optional sign; surrounding white space is ignored.
std::optional<int> IntFromText(std::string_view text);

// "True" / "False" on writing; either word in any letter case, surrounding white
// space ignored, on reading.
std::optional<bool> BoolFromText(std::string_view text);

// Compact JSON {"array":[0,-1,-1]}; {"array":[]} when empty.
std::string IntArrayToText(const std::vector<int>& array);
// Any JSON object whose member "array" is an array of 32-bit integers.
std::optional<std::vector<int>> IntArrayFromText(std::string_view text);

// The type a known key's text must read as.
enum class ValueKind { Int, Bool, IntArray };
const char* ValueKindName(ValueKind kind);  // "an int", "a bool", "an int array"
bool TextReadsAs(ValueKind kind, std::string_view text);
