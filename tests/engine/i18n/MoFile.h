// Writes compiled message catalogues (.mo) in memory, as msgfmt lays them out,
// so that tests can hand the reader exact, broken or hostile files.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace i18ntest {

// Entries in the order given (msgfmt sorts them; the reader must not rely on it).
// A plural entry's source is "singular\0plural" and its translation the forms
// joined by '\0'; the header is the entry with the empty source.
inline std::string MoFile(const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::uint32_t n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t at = translations + 8 * n;
    std::string out, strings;
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xff);
    };
    std::string head, tables1, tables2;
    u32(head, 0x950412de);
    u32(head, 0);
    u32(head, n);
    u32(head, originals);
    u32(head, translations);
    u32(head, 0);
    u32(head, 0);
    for (const auto& [source, translation] : entries) {
        u32(tables1, static_cast<std::uint32_t>(source.size()));
        u32(tables1, at + static_cast<std::uint32_t>(strings.size()));
        strings += source;
        strings += '\0';
    }
    for (const auto& [source, translation] : entries) {
        u32(tables2, static_cast<std::uint32_t>(translation.size()));
        u32(tables2, at + static_cast<std::uint32_t>(strings.size()));
        strings += translation;
        strings += '\0';
    }
    return head + tables1 + tables2 + strings;
}

inline std::string Header(const std::string& pluralForms) {
    return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + pluralForms + "\n";
}

}  // namespace i18ntest
