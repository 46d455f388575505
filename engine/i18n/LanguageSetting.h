// The language of a run: chosen at start from the player's setting and the
// system's locale, and changed at once when the player picks another in the
// settings panel (texts on screen look again at their next layout). Called by the
// app once the player's settings are read.
#pragma once
#include <string>

namespace dl::i18n {

// The setting is the player's settings store's (its defaults, "" for the system's,
// in runs that read no settings file). Reads the environment through getenv.
void StartLanguage(const std::string& localeFolder);
// Stops following the setting (the end of a run; tests).
void StopLanguage();

}  // namespace dl::i18n
