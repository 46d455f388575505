// The language of a run: chosen at start from the player's setting and the
// system's locale, and changed at once when the player picks another in the
// settings panel (texts on screen look again at their next layout). Called by the
// app once the player's settings are read.
#pragma once
#include <string>

namespace dl::i18n {

// `followSetting` false: only the system's locale counts (runs that read no player
// settings). Reads the environment through getenv.
void StartLanguage(const std::string& localeFolder, bool followSetting);
// Stops following the setting (the end of a run; tests).
void StopLanguage();

}  // namespace dl::i18n
