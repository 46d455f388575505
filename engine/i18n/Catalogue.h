// One language's translations, read from a compiled gettext catalogue (.mo) as
// msgfmt writes it. The bytes come from a file, so every offset and length is
// checked before use; a broken file is refused whole with a reason, and an entry
// whose translation is not UTF-8 or does not keep the source's {0}-style
// placeholders is left out (its English source shows instead), with a warning.
// Lookups make no allocation: the entries are kept sorted by their source text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/i18n/PluralRule.h"

namespace dl::i18n {

class Catalogue {
public:
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // False with `error` saying what is wrong; `warnings` gets one line for each
    // entry left out. `name` names the file in both.
    bool Load(std::string_view bytes, const std::string& name, std::string& error, std::vector<std::string>& warnings);

    // The translation of `source`, or null when the catalogue has none.
    const std::string* Find(std::string_view source) const;
    // The form for `n` of the entry whose singular source is `singular`, or null.
    const std::string* FindPlural(std::string_view singular, unsigned long n) const;

    std::size_t Size() const { return entries_.size(); }
    // Every translated form, for checks over a whole catalogue (fonts, layout).
    std::vector<std::string_view> Translations() const;
    const PluralRule& Plural() const { return plural_; }

private:
    struct Entry {
        std::string source;              // the singular source text
        std::vector<std::string> forms;  // one for a plain entry, Count() for a plural one
    };
    const Entry* Lookup(std::string_view source) const;

    std::vector<Entry> entries_;
    PluralRule plural_;
};

// The placeholders of a text ({0}, {1}, …) in order of number, once each: a
// translation must have the same set as its source.
std::string PlaceholdersOf(std::string_view text);
// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

}  // namespace dl::i18n
