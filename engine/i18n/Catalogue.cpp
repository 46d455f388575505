/*
 * Turns the bytes of a .mo file into a sorted table of source texts and their translated forms,
 * then answers lookups by binary search. Load reads the header words through Reader, walks the two
 * string tables in step, takes the charset and plural rule from the entry with the empty source,
 * and builds a local list that becomes entries_ only once the whole file has passed. Find and
 * FindPlural share Lookup; FindPlural also asks plural_ which form fits the number. Pointers and
 * views handed out refer into entries_, so they last only until the next Load or the catalogue's
 * end.
 */
#include "engine/i18n/Catalogue.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace dl::i18n {
namespace {
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMaxEntries = 100000;

// Numbers are put together byte by byte, little-endian unless `swapped` is set, so the machine's
// own byte order plays no part. The bytes are borrowed, not copied.
struct Reader {
    std::string_view bytes;
    bool swapped = false;
    bool U32(std::size_t at, std::uint32_t& out) const {
        // `at` is compared with the size first because the subtraction is unsigned and would wrap
        // for a position past the end.
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        out = swapped ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
                      : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
        return true;
    }
    // String `index` of the table at `table`: its length and offset, then the bytes,
    // which must end in the NUL that msgfmt writes after each.
    bool String(std::size_t table, std::uint32_t index, std::string_view& out) const {
        std::uint32_t length = 0, offset = 0;
        // A table row is 8 bytes, length then offset: with the table at 28, row 2 has its length
        // at 44 and its offset at 48.
        const std::size_t at = table + std::size_t(index) * 8;
        if (!U32(at, length) || !U32(at + 4, offset)) return false;
        // `<=` leaves room for the NUL: a 5-byte string at offset 10 takes bytes 10 to 15, so the
        // file must hold at least 16.
        if (offset > bytes.size() || bytes.size() - offset <= length || bytes[offset + length] != '\0') return false;
        out = bytes.substr(offset, length);
        return true;
    }
};

// The parts are views into `s`. There is at least one even for empty text, so callers may take the
// first or last without a check.
std::vector<std::string_view> SplitNul(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t nul = s.find('\0');
        parts.push_back(s.substr(0, nul));
        if (nul == std::string_view::npos) return parts;
        s.remove_prefix(nul + 1);
    }
}

// Matches the whole key at the start of a line and returns what follows the colon, leading space
// included; empty when no line has it.
std::string_view HeaderField(std::string_view header, std::string_view key) {
    for (std::size_t at = 0; at < header.size();) {
        std::size_t end = header.find('\n', at);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = header.substr(at, end - at);
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':')
            return line.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}
}  // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its `extra` followers must all be there before the loop reads them.
        if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // The least code point that needs this many extra bytes; a smaller one is overlong. C0 80
        // decodes to 0, below 0x80, and is refused.
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// One or two digits between braces count: "{1} of {0}, {1}" gives "{0}{1}", while "{}" and "{123}"
// are passed over. The set sorts and drops repeats, so two results compare as plain strings
// whatever the word order of the texts.
std::string PlaceholdersOf(std::string_view text) {
    std::set<int> found;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != '{') continue;
        std::size_t j = i + 1;
        int v = 0;
        while (j < text.size() && j - i <= 2 && text[j] >= '0' && text[j] <= '9') v = v * 10 + (text[j++] - '0');
        if (j > i + 1 && j < text.size() && text[j] == '}') found.insert(v);
    }
    std::string out;
    for (int v : found) out += "{" + std::to_string(v) + "}";
    return out;
}

bool Catalogue::Load(std::string_view bytes, const std::string& name, std::string& error,
                     std::vector<std::string>& warnings) {
    // Emptied first, so a refused file leaves no entries from an earlier load behind.
    entries_.clear();
    plural_ = PluralRule();
    if (bytes.size() > kMaxFileBytes) {
        error = name + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    Reader r{bytes};
    std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
    if (!r.U32(0, magic)) {
        error = name + ": too short for a message catalogue";
        return false;
    }
    if (magic != kMagic) {
        // The file may have been written in the other byte order. Once set, the flag holds for
        // every later read through `r`.
        r.swapped = true;
        r.U32(0, magic);
        if (magic != kMagic) {
            error = name + ": not a compiled message catalogue (.mo)";
            return false;
        }
    }
    if (!r.U32(4, revision) || !r.U32(8, count) || !r.U32(12, originals) || !r.U32(16, translations)) {
        error = name + ": its header is cut short";
        return false;
    }
    if (revision >> 16 > 1) {
        error = name + ": catalogue revision " + std::to_string(revision >> 16) + " is not one this game reads";
        return false;
    }
    // Must come before the reserve below, or a false count could ask for a huge allocation.
    if (count > kMaxEntries) {
        error = name + ": claims " + std::to_string(count) + " entries; at most " + std::to_string(kMaxEntries) + " are read";
        return false;
    }
    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view source, translation;
        if (!r.String(originals, i, source) || !r.String(translations, i, translation)) {
            error = name + ": entry " + std::to_string(i) + " points outside the file";
            return false;
        }
        if (source.empty()) {  // the header
            if (std::string_view type = HeaderField(translation, "Content-Type");
                !type.empty() && type.find("charset=UTF-8") == std::string_view::npos) {
                error = name + ": not in UTF-8 (" + std::string(type.substr(1)) + ")";
                return false;
            }
            if (std::string_view forms = HeaderField(translation, "Plural-Forms"); !forms.empty()) {
                std::string why;
                if (!plural_.Parse(forms, why)) {
                    error = name + ": " + why;
                    return false;
                }
            }
            continue;
        }
        if (source.find('\x04') != std::string_view::npos) continue;  // an entry with a context: none are asked for
        const std::vector<std::string_view> sources = SplitNul(source);
        const std::vector<std::string_view> forms = SplitNul(translation);
        const std::string shown(sources[0].substr(0, 60));
        if (!IsUtf8(source) || !IsUtf8(translation)) {
            warnings.push_back(name + ": the entry \"" + shown + "\" is not UTF-8; it shows in English");
            continue;
        }
        // A plural source is the singular, a NUL, then the plural. The last part sets the
        // requirement, so "One coin" beside "{0} coins" still wants {0}.
        const std::string wanted = PlaceholdersOf(sources.back());
        std::string withoutCount = wanted;
        // The list is in order of number, so {0} can only stand at the front: "{0}{1}" becomes
        // "{1}".
        if (withoutCount.rfind("{0}", 0) == 0) withoutCount.erase(0, 3);
        const bool plural = sources.size() > 1;
        bool keeps = std::all_of(forms.begin(), forms.end(), [&](std::string_view f) {
            // A form of a plural entry may leave out the count ("eine Münze" for "{0} coin").
            const std::string has = PlaceholdersOf(f);
            return has == wanted || (plural && has == withoutCount);
        });
        if (!keeps) {
            warnings.push_back(name + ": the translation of \"" + shown + "\" does not keep its placeholders " + wanted +
                               "; it shows in English");
            continue;
        }
        // Only the singular becomes the key, so a plain and a plural entry with the same singular
        // count as duplicates below.
        entries.push_back({std::string(sources[0]), std::vector<std::string>(forms.begin(), forms.end())});
    }
    // Lookup's binary search needs this order, and it brings equal sources side by side for the
    // duplicate check.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.source < b.source; });
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].source == entries[i - 1].source) {
            error = name + ": the entry \"" + entries[i].source.substr(0, 60) + "\" is there twice";
            entries_.clear();
            return false;
        }
    entries_ = std::move(entries);
    return true;
}

// Finds the first entry not less than `source`, which may be a later text or the end, hence the
// check for equality.
const Catalogue::Entry* Catalogue::Lookup(std::string_view source) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), source,
                               [](const Entry& e, std::string_view s) { return std::string_view(e.source) < s; });
    return it != entries_.end() && it->source == source ? &*it : nullptr;
}

std::vector<std::string_view> Catalogue::Translations() const {
    std::vector<std::string_view> out;
    for (const Entry& e : entries_)
        for (const std::string& f : e.forms) out.push_back(f);
    return out;
}

// An empty translation counts as none. For a plural entry this gives form 0.
const std::string* Catalogue::Find(std::string_view source) const {
    const Entry* e = Lookup(source);
    return e && !e->forms.empty() && !e->forms[0].empty() ? &e->forms[0] : nullptr;
}

// With the default rule, n = 1 picks form 0 and n = 5 form 1. An entry with fewer forms than the
// rule asks for gives null.
const std::string* Catalogue::FindPlural(std::string_view singular, unsigned long n) const {
    const Entry* e = Lookup(singular);
    if (!e) return nullptr;
    const std::size_t form = static_cast<std::size_t>(plural_.FormFor(n));
    return form < e->forms.size() && !e->forms[form].empty() ? &e->forms[form] : nullptr;
}

}  // namespace dl::i18n
