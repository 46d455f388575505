// The one lookup every text a player sees passes through: the current language's
// catalogue, its translation of a source text (the English text as the game and
// its content write it), and texts with numbers filled into {0}-style
// placeholders after the lookup, so that a translation may order them as its
// language needs. A source text without a translation shows as it is. Main thread.
//
// The UI's Text component looks up its own text when it lays it out, so content
// texts need nothing here; code marks the literals it shows with TrLater (or uses
// TrFormat), which is also how tools/i18n/extract_texts.py finds them for the
// catalogue template.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/i18n/Catalogue.h"

namespace dl::i18n {

// A source text to be looked up later (by the Text that shows it): marks it for
// the catalogue and is the text itself.
constexpr std::string_view TrLater(std::string_view source) { return source; }
constexpr const char* TrLater(const char* source) { return source; }

std::string_view Tr(std::string_view source);
// The translation of `source` with {0}, {1}, … replaced by `args` in that order.
std::string TrFormat(std::string_view source, std::initializer_list<std::string_view> args);
// The form of singular/plural for the count `n`, with {0} the count and {1}, …
// the further `args`.
std::string TrPlural(std::string_view singular, std::string_view plural, unsigned long n,
                     std::initializer_list<std::string_view> args = {});
// Fills the placeholders of an already translated text; a placeholder without an
// argument stays as written.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// The language shown now ("en" when no catalogue is in use) and a number that
// moves on with every change of catalogue, so that texts laid out before know to
// look again.
std::string_view CurrentLanguage();
std::uint32_t Generation();

// Shows `code`'s catalogue from <folder>/<code>/LC_MESSAGES/driftline.mo; English
// needs none. A catalogue that cannot be read is logged as an error and English
// shows instead; false then.
bool UseLanguage(std::string_view code, const std::string& folder);
// The same from a catalogue in hand (tests, tools).
void UseCatalogue(std::string_view code, Catalogue catalogue);
void UseSource();  // English, the source texts

// Where the compiled catalogues are: $DRIFTLINE_LOCALE, else share/locale beside
// the program's folder (<prefix>/games/driftline finds <prefix>/share/locale; the
// build puts its catalogues at the same place in the build tree), else /locale
// (the browser's packed data).
std::string LocaleFolder(const char* environment, const std::string& executable);

}  // namespace dl::i18n
