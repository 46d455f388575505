#include "engine/i18n/Languages.h"

namespace dl::i18n {

const Language* FindShipped(std::string_view code) {
    for (const Language& l : kShipped)
        if (l.code == code) return &l;
    return nullptr;
}

const Language* ShippedFor(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; browsers write "pt-BR".
    const std::size_t end = locale.find_first_of(".@");
    std::string name(locale.substr(0, end));
    for (char& c : name)
        if (c == '-') c = '_';
    if (name.empty() || name == "C" || name == "POSIX") return nullptr;
    const std::size_t bar = name.find('_');
    std::string language = name.substr(0, bar);
    for (char& c : language) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (bar != std::string::npos) {
        std::string territory = name.substr(bar + 1);
        for (char& c : territory) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (const Language* exact = FindShipped(language + "_" + territory)) return exact;
    }
    if (const Language* plain = FindShipped(language)) return plain;
    // A language shipped only for one territory stands for the others too.
    for (const Language& l : kShipped)
        if (l.code.size() > language.size() && l.code.substr(0, language.size()) == language &&
            l.code[language.size()] == '_')
            return &l;
    return nullptr;
}

std::string_view ChooseLanguage(std::string_view setting, const Environment& environment) {
    if (const Language* chosen = FindShipped(setting)) return chosen->code;
    auto get = [&](const char* name) -> std::string_view {
        const char* v = environment ? environment(name) : nullptr;
        return v ? std::string_view(v) : std::string_view();
    };
    // The locale in force for messages: the first of these that is set.
    std::string_view locale = get("LC_ALL");
    if (locale.empty()) locale = get("LC_MESSAGES");
    if (locale.empty()) locale = get("LANG");
    // LANGUAGE is a list of preferences, read as gettext does: not when the locale
    // is "C" (a program run in the plain locale stays in English), except where no
    // locale is set at all (the browser sets LANGUAGE only).
    const bool plain = locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.";
    if (locale.empty() || !plain) {
        std::string_view list = get("LANGUAGE");
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string_view one = list.substr(0, colon);
            if (const Language* l = ShippedFor(one)) return l->code;
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    if (const Language* l = ShippedFor(locale)) return l->code;
    return kSource;
}

}  // namespace dl::i18n
