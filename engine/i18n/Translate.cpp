/*
 * Looks texts up in one catalogue shared by the whole program and fills numbered placeholders
 * after the lookup. A lookup falls back to the source text when no catalogue is in use or it has
 * no entry, so the caller gets something to show either way. Loading a language ends in one of the
 * two plain switches, to a catalogue or to the source texts; both replace the catalogue and raise
 * the generation together.
 */
#include "engine/i18n/Translate.h"

#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/i18n/Languages.h"
#include "engine/platform/FileRead.h"

namespace dl::i18n {
namespace {
struct State {
    std::string code{kSource};
    Catalogue catalogue;
    bool active = false;
    std::uint32_t generation = 1;
};
// Built on first use, so a lookup made while other globals are still being initialised finds it
// ready.
State& S() {
    static State s;
    return s;
}
}  // namespace

// The result is a view, not a copy: do not keep it across a change of catalogue or beyond the life
// of source.
std::string_view Tr(std::string_view source) {
    const State& s = S();
    if (!s.active || source.empty()) return source;
    const std::string* found = s.catalogue.Find(source);
    return found ? std::string_view(*found) : source;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            // Takes at most two digits: {12} ends on its brace with index 12, while {123} stops at
            // the 3 and is copied as written.
            while (j < pattern.size() && j - i <= 2 && pattern[j] >= '0' && pattern[j] <= '9')
                index = index * 10 + static_cast<std::size_t>(pattern[j++] - '0');
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && index < args.size()) {
                // The argument is not scanned again, so braces inside it stay as they are.
                out += *(args.begin() + index);
                i = j + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

std::string TrFormat(std::string_view source, std::initializer_list<std::string_view> args) {
    return Fill(Tr(source), args);
}

std::string TrPlural(std::string_view singular, std::string_view plural, unsigned long n,
                     std::initializer_list<std::string_view> args) {
    const State& s = S();
    const std::string* found = s.active ? s.catalogue.FindPlural(singular, n) : nullptr;
    // Without a translated form English's rule decides: 1 takes singular, 0 and 2 take plural.
    const std::string_view pattern = found ? std::string_view(*found) : (n == 1 ? singular : plural);
    const std::string count = std::to_string(n);
    // The count goes in front, which is why the caller's first argument fills {1}.
    std::vector<std::string_view> all{count};
    all.insert(all.end(), args.begin(), args.end());
    // Fill takes an initializer list; at most three further arguments are needed.
    switch (all.size()) {
        case 1: return Fill(pattern, {all[0]});
        case 2: return Fill(pattern, {all[0], all[1]});
        case 3: return Fill(pattern, {all[0], all[1], all[2]});
        default: return Fill(pattern, {all[0], all[1], all[2], all[3]});
    }
}

std::string_view CurrentLanguage() { return S().code; }
std::uint32_t Generation() { return S().generation; }

void UseSource() {
    State& s = S();
    s.code = kSource;
    s.catalogue = Catalogue();
    s.active = false;
    ++s.generation;
}

void UseCatalogue(std::string_view code, Catalogue catalogue) {
    State& s = S();
    s.code = code;
    s.catalogue = std::move(catalogue);
    s.active = true;
    ++s.generation;
}

bool UseLanguage(std::string_view code, const std::string& folder) {
    if (code == kSource || code.empty()) {
        // When English already shows, nothing is reset and the generation stays, so texts need no
        // new layout.
        if (CurrentLanguage() != kSource) UseSource();
        return true;
    }
    const std::string path = folder + "/" + std::string(code) + "/LC_MESSAGES/driftline.mo";
    std::string bytes, error;
    Catalogue catalogue;
    std::vector<std::string> warnings;
    if (!ReadRegularFile(path, Catalogue::kMaxFileBytes, bytes, error) ||
        !catalogue.Load(bytes, path, error, warnings)) {
        if (error.find(path) == std::string::npos) error = path + " " + error;
        Log::Error("language: the catalogue " + error + "; the game shows its texts in English");
        UseSource();
        return false;
    }
    for (const std::string& w : warnings) Log::Warning("language: " + w);
    Log::Info("language: " + std::string(code) + " (" + std::to_string(catalogue.Size()) + " texts from " + path + ")");
    UseCatalogue(code, std::move(catalogue));
    return true;
}

// An empty variable counts as unset. For /opt/games/driftline the result is /opt/share/locale.
std::string LocaleFolder(const char* environment, const std::string& executable) {
    if (environment && *environment) return environment;
    if (executable.empty()) return "/locale";
    namespace fs = std::filesystem;
    // Lexical, as for the content: the build tree's share/ holds links.
    return (fs::path(executable).parent_path() / ".." / "share" / "locale").lexically_normal().string();
}

}  // namespace dl::i18n
