// The plural rule of a catalogue: the C expression of its header's Plural-Forms
// line ("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"),
// parsed once into a small tree and evaluated for a count. The text comes from a
// file, so the parser bounds its depth and length and refuses what it does not know.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace dl::i18n {

class PluralRule {
public:
    // English's rule: two forms, the first for exactly one.
    PluralRule();
    ~PluralRule();
    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;

    // From a Plural-Forms value; false with the reason in `error` (the rule is then
    // left as it was).
    bool Parse(std::string_view forms, std::string& error);
    int Count() const { return count_; }
    // The form for `n`, always below Count().
    int FormFor(unsigned long n) const;

    struct Node;

private:
    int count_ = 2;
    std::unique_ptr<Node> root_;
};

}  // namespace dl::i18n
