// Text forms of stored values. Parsing never throws: bad text is an ordinary
// answer (nothing), which the getters turn into the caller's default.
#include "game/save/ValueText.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace {

// Lists the characters itself, so the current locale plays no part and a char with a negative
// value simply does not match.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only the first argument, and only A to Z, so the second must already be lower case, as
// both words in BoolFromText are.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string IntToText(int value) { return std::to_string(value); }

std::optional<int> IntFromText(std::string_view text) {
    text = Trim(text);
    // std::from_chars takes a minus sign but no plus, so a leading plus is removed by hand.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and read as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The end check turns down trailing characters, as in "12a" or "1 2", and ec reports a number
    // outside int, such as 2147483648.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<bool> BoolFromText(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

std::string IntArrayToText(const std::vector<int>& array) {
    std::string out = "{\"array\":[";
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(array[i]);
    }
    out += "]}";
    return out;
}

std::optional<std::vector<int>> IntArrayFromText(std::string_view text) {
    // No exceptions: a bad text is an ordinary answer here.
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // Text that fails to parse yields a discarded value, which is not an object either, so this
    // one test covers both malformed JSON and a bare number or array.
    if (!json.is_object()) return std::nullopt;
    auto it = json.find("array");
    if (it == json.end() || !it->is_array()) return std::nullopt;
    std::vector<int> out;
    out.reserve(it->size());
    for (const auto& element : *it) {
        // The library's is_number_integer is also true for unsigned numbers, and its parser stores
        // non-negative ones as unsigned. Negatives therefore come through here and the rest
        // through the next branch, where a huge value is compared as unsigned and cannot wrap.
        if (element.is_number_integer() && !element.is_number_unsigned()) {
            auto v = element.get<std::int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            out.push_back(static_cast<int>(v));
        } else if (element.is_number_unsigned()) {
            auto v = element.get<std::uint64_t>();
            if (v > std::uint64_t(INT32_MAX)) return std::nullopt;
            out.push_back(static_cast<int>(v));
        } else {
            // One element of another type, even 1.0, rejects the whole array; no partial list is
            // returned.
            return std::nullopt;
        }
    }
    return out;
}

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int: return "an int";
        case ValueKind::Bool: return "a bool";
        case ValueKind::IntArray: return "an int array";
    }
    return "a value";
}

// Runs the real parser and drops its result, so the answer always matches what reading would give:
// "1" reads as an int but not as a bool.
bool TextReadsAs(ValueKind kind, std::string_view text) {
    switch (kind) {
        case ValueKind::Int: return IntFromText(text).has_value();
        case ValueKind::Bool: return BoolFromText(text).has_value();
        case ValueKind::IntArray: return IntArrayFromText(text).has_value();
    }
    return false;
}
