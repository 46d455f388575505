// The languages the game ships and how one is chosen: the player's setting when it
// names a shipped language, else the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG
// in gettext's order; in the browser the page passes navigator.language as
// LANGUAGE), else English, the language of the source texts. po/LINGUAS lists the
// same codes as kShipped; a test holds the two together.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace dl::i18n {

struct Language {
    std::string_view code;  // as the catalogue's folder is named: "de", "pt_BR"
    std::string_view name;  // in the language itself, as the settings panel shows it
};

inline constexpr std::string_view kSource = "en";
inline constexpr std::array<Language, 8> kShipped{{
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Fran\u00e7ais"},
    {"es", "Espa\u00f1ol"},
    {"it", "Italiano"},
    {"pt_BR", "Portugu\u00eas (Brasil)"},
    {"pl", "Polski"},
    {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
}};

const Language* FindShipped(std::string_view code);

// The shipped language a locale name means ("de_AT.UTF-8" is German, "pt-BR" and
// "pt_PT" Brazilian Portuguese, the only Portuguese shipped), or null: "C",
// "POSIX" and languages not shipped mean none.
const Language* ShippedFor(std::string_view locale);

// The language to show. `setting` is the player's choice ("" for the system's);
// `environment` reads a variable (null when unset).
using Environment = std::function<const char*(const char*)>;
std::string_view ChooseLanguage(std::string_view setting, const Environment& environment);

}  // namespace dl::i18n
