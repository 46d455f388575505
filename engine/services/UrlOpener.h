// Opening web pages in the system browser. Only http(s) addresses that are one
// of the addresses in the settings are opened, through the host's browser call
// (xdg-open started directly, no shell, so nothing in an address is ever
// interpreted; see engine/platform/Host.h); everything else is refused with a log
// line. Every request is traced as "url".
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/services/Settings.h"

namespace dl {

enum class UrlDecision { Open, NotWebAddress, NotInSettings };

UrlDecision DecideUrl(std::string_view url, const Settings& settings);

// Decides against Settings::Current() and launches; true when the browser was started.
bool OpenUrl(std::string_view url);

// What starts the browser; empty puts the host's own back. Tests and headless
// runs replace it so that no browser window appears.
using UrlLauncher = std::function<bool(const std::string& url)>;
void SetUrlLauncher(UrlLauncher launcher);

}  // namespace dl
