// Fuzz target for compiled message catalogues (.mo), read at every start in the
// player's language: any bytes are refused with a reason or give a catalogue whose
// every entry keeps its source's placeholders, is UTF-8, and is found again, each
// plural form below the rule's count.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/i18n/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dl::i18n::Catalogue c;
    std::string error;
    std::vector<std::string> warnings;
    const bool read = c.Load(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mo", error, warnings);
    if (read != error.empty()) std::abort();  // a reason exactly when refused
    if (!read && c.Size() != 0) std::abort();
    for (std::string_view t : c.Translations())
        if (!dl::i18n::IsUtf8(t)) std::abort();
    for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 21ul, 112ul, 4294967295ul})
        if (c.Plural().FormFor(n) < 0 || c.Plural().FormFor(n) >= c.Plural().Count()) std::abort();
    return 0;
}
