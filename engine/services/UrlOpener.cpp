/*
 * Opens a web page only if its address is well formed and listed in the current settings.
 * DecideUrl makes that choice without side effects; OpenUrl acts on it, through the launcher if
 * one is set or else the system browser, and traces the outcome.
 */
#include "engine/services/UrlOpener.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Host.h"

namespace dl {
namespace {
UrlLauncher& Launcher() {
    static UrlLauncher launcher;
    return launcher;
}

std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

UrlDecision DecideUrl(std::string_view url, const Settings& settings) {
    // The form is checked first, so a malformed address is reported as such and not as unlisted.
    if (!IsWebAddress(url)) return UrlDecision::NotWebAddress;
    if (!settings.ListsUrl(url)) return UrlDecision::NotInSettings;
    return UrlDecision::Open;
}

bool OpenUrl(std::string_view url) {
    const UrlDecision decision = DecideUrl(url, Settings::Current());
    bool opened = false;
    // Stays empty only when the page was opened.
    const char* reason = "";
    switch (decision) {
        case UrlDecision::NotWebAddress: reason = "not an http(s) address"; break;
        case UrlDecision::NotInSettings: reason = "not one of the addresses in the settings"; break;
        case UrlDecision::Open: {
            const std::string target(url);
            opened = Launcher() ? Launcher()(target) : host::OpenInSystemBrowser(target);
            if (!opened) reason = "the browser could not be started";
            break;
        }
    }
    // Only refusals are logged here; a browser that fails to start shows up in the trace and the
    // return value.
    if (decision != UrlDecision::Open) Log::Error("OpenUrl: refused " + Quoted(url) + ": " + reason);
    if (Trace::Enabled()) {
        nlohmann::ordered_json fields = {{"url", std::string(url)}, {"opened", opened}};
        if (!opened) fields["reason"] = reason;
        Trace::Emit("url", std::move(fields));
    }
    return opened;
}

// An empty launcher brings back the system browser.
void SetUrlLauncher(UrlLauncher launcher) { Launcher() = std::move(launcher); }

}  // namespace dl
