// Opening web pages in the system browser. Only http(s) addresses that are one
// of the addresses in the settings are opened, through xdg-open started directly
// (no shell, so nothing in an address is ever interpreted); everything else is
// refused with a log line. Every request is traced as "url".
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

// What starts the browser; empty puts xdg-open back. Tests and headless runs
// replace it so that no browser window appears.
using UrlLauncher = std::function<bool(const std::string& url)>;
void SetUrlLauncher(UrlLauncher launcher);

// Starts `xdg-open URL` as a child process; false (with an error logged) when it cannot start.
bool LaunchWithXdgOpen(const std::string& url);

}  // namespace dl
