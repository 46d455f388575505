/*
 * Keeps the shown language in step with the player's setting through one shared Following record.
 * StartLanguage drops any earlier listener, stores the folder, which Apply reads, applies the
 * setting, then listens for changes.
 */
#include "engine/i18n/LanguageSetting.h"

#include <cstdlib>

#include "engine/i18n/Languages.h"
#include "engine/i18n/Translate.h"
#include "engine/platform/PlayerSettings.h"

namespace dl::i18n {
namespace {
struct Following {
    std::string folder;
    int token = -1;
    std::string setting;
};
Following& F() {
    static Following f;
    return f;
}
void Apply(const std::string& setting) {
    const std::string_view code = ChooseLanguage(setting, [](const char* name) { return std::getenv(name); });
    if (code != CurrentLanguage()) UseLanguage(code, F().folder);
}
}  // namespace

void StartLanguage(const std::string& localeFolder) {
    StopLanguage();
    Following& f = F();
    f.folder = localeFolder;
    f.setting = PlayerSettingsStore::Get().language;
    Apply(f.setting);
    f.token = PlayerSettingsStore::AddListener([](const PlayerSettings& now) {
        // Other settings changed; the language needs no new choice.
        if (now.language == F().setting) return;
        F().setting = now.language;
        Apply(now.language);
    });
}

void StopLanguage() {
    Following& f = F();
    // A token below zero means nothing is registered, so stopping twice does no harm.
    if (f.token >= 0) PlayerSettingsStore::RemoveListener(f.token);
    f.token = -1;
}

}  // namespace dl::i18n
