// CRC-32 (the reflected 0xEDB88320 polynomial of zip and PNG: it finds every
// single-bit change and every burst up to 32 bits) and the checksum list's text.
// The parser is strict: anything it does not expect makes the list Damaged.
#include "game/save/SaveChecksums.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

// Entry n is what the byte n leaves after eight shift steps. For n = 128 seven plain shifts bring
// c to 1, and the eighth yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

constexpr std::string_view kHeading = "driftline save checksums 1\n";
constexpr std::string_view kEnd = "end ";

std::string Hex8(std::uint32_t v) {
    char text[9];
    // Eight digits and the terminator fill the buffer. The zero padding matters, since the parser
    // takes exactly eight digits.
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Reads exactly `digits` lower-case hex digits (or, with digits 0, a decimal
// number) from the front of `line`; false when it does not read.
bool TakeNumber(std::string_view& line, int base, std::size_t digits, std::uint32_t& value) {
    // A decimal number runs to the first non-digit; npos means the rest of the line is all digits,
    // and 0 means there is no digit at all.
    std::size_t length = digits ? digits : line.find_first_not_of("0123456789");
    if (length == std::string_view::npos) length = line.size();
    if (length == 0 || length > line.size()) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = line[i];
        // from_chars would also take upper-case hex, which the writer never produces.
        if (!((c >= '0' && c <= '9') || (base == 16 && c >= 'a' && c <= 'f'))) return false;
    }
    // Each size has one spelling, as std::to_string writes it: "0" passes, "007" does not.
    if (base == 10 && length > 1 && line[0] == '0') return false;
    // A value past 32 bits fails here, such as 4294967296.
    auto [end, ec] = std::from_chars(line.data(), line.data() + length, value, base);
    if (ec != std::errc() || end != line.data() + length) return false;
    line.remove_prefix(length);
    return true;
}

SaveChecksums Damaged(std::string why) {
    SaveChecksums out;
    out.state = SaveChecksums::State::Damaged;
    out.error = std::move(why);
    return out;
}

}  // namespace

// Starting from all ones makes leading zero bytes count; empty input gives 0.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

SaveChecksum ChecksumOf(std::string_view bytes) { return {Crc32(bytes), static_cast<std::uint32_t>(bytes.size())}; }

// CRC and size must both match. Entries carry no file name, so one entry serves the save file and
// its backup alike.
bool SaveChecksums::Lists(const SaveChecksum& sum) const {
    for (const SaveChecksum& e : entries)
        if (e == sum) return true;
    return false;
}

std::string ChecksumPathFor(const std::string& savePath) { return savePath + ".sum"; }

std::string FormatSaveChecksums(const std::vector<SaveChecksum>& entries) {
    std::string text(kHeading);
    for (const SaveChecksum& e : entries) text += Hex8(e.crc) + " " + std::to_string(e.size) + "\n";
    // Taken before the end line is added, so it covers the heading and every entry.
    const std::uint32_t own = Crc32(text);
    text += std::string(kEnd) + Hex8(own) + "\n";
    return text;
}

SaveChecksums ParseSaveChecksums(std::string_view text) {
    if (text.substr(0, kHeading.size()) != kHeading) return Damaged("it does not start as a checksum list");
    SaveChecksums out;
    std::size_t at = kHeading.size();
    for (;;) {
        const std::size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos) return Damaged("it is cut short");
        std::string_view line = text.substr(at, newline - at);
        // No entry can be mistaken for the end line, since "n" is not a hex digit.
        if (line.substr(0, kEnd.size()) == kEnd) {
            line.remove_prefix(kEnd.size());
            std::uint32_t own = 0;
            if (!TakeNumber(line, 16, 8, own) || !line.empty()) return Damaged("its end line is malformed");
            // `at` still marks the start of the end line, so this hashes the same bytes the writer
            // did. Entries leave the parser only after this check.
            if (own != Crc32(text.substr(0, at))) return Damaged("it does not match its own checksum");
            out.state = SaveChecksums::State::Loaded;
            return out;
        }
        SaveChecksum entry;
        if (!TakeNumber(line, 16, 8, entry.crc) || line.empty() || line[0] != ' ') return Damaged("a line is malformed");
        line.remove_prefix(1);
        if (!TakeNumber(line, 10, 0, entry.size) || !line.empty()) return Damaged("a line is malformed");
        // Tested before the push: eight entries pass, a ninth damages the list.
        if (out.entries.size() == kMaxSaveChecksums) return Damaged("it lists too many files");
        out.entries.push_back(entry);
        at = newline + 1;
    }
}
