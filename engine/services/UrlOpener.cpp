/*
 * Decides whether an address may be opened, starts the browser for it and reports the outcome.
 * OpenUrl asks DecideUrl first, and just an Open decision reaches the installed launcher or, when
 * none is set, LaunchWithXdgOpen. The launcher is shared by the whole process and has no lock, so
 * it must not be replaced while another thread opens an address.
 */
#include "engine/services/UrlOpener.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

extern char** environ;

namespace dl {
namespace {
UrlLauncher& Launcher() {
    static UrlLauncher launcher;
    return launcher;
}

// JSON escaping keeps a logged address on one line (a newline becomes \n), and the replace handler
// substitutes invalid UTF-8 where dump would otherwise throw.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

UrlDecision DecideUrl(std::string_view url, const Settings& settings) {
    if (!IsWebAddress(url)) return UrlDecision::NotWebAddress;
    if (!settings.ListsUrl(url)) return UrlDecision::NotInSettings;
    return UrlDecision::Open;
}

bool OpenUrl(std::string_view url) {
    const UrlDecision decision = DecideUrl(url, Settings::Current());
    bool opened = false;
    const char* reason = "";
    switch (decision) {
        case UrlDecision::NotWebAddress: reason = "not an http(s) address"; break;
        case UrlDecision::NotInSettings: reason = "not one of the addresses in the settings"; break;
        case UrlDecision::Open: {
            const std::string target(url);
            opened = Launcher() ? Launcher()(target) : LaunchWithXdgOpen(target);
            if (!opened) reason = "the browser could not be started";
            break;
        }
    }
    // Covers refusals; a failed xdg-open start logs its own error, so it is not logged twice.
    if (decision != UrlDecision::Open) Log::Error("OpenUrl: refused " + Quoted(url) + ": " + reason);
    if (Trace::Enabled()) {
        nlohmann::ordered_json fields = {{"url", std::string(url)}, {"opened", opened}};
        if (!opened) fields["reason"] = reason;
        Trace::Emit("url", std::move(fields));
    }
    return opened;
}

void SetUrlLauncher(UrlLauncher launcher) { Launcher() = std::move(launcher); }

bool LaunchWithXdgOpen(const std::string& url) {
#if defined(__EMSCRIPTEN__)
    // In a page the browser opens it in a new tab with no access back to the game
    // (with noopener the call reports nothing, and a blocked pop-up is the browser's choice).
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
#else
    // argv needs writable char pointers, so local copies hold the text and must outlive the spawn
    // call.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno, hence strerror(rc) below. Success
    // means that the child started, not that a page appeared.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("OpenUrl: cannot start xdg-open for " + Quoted(url) + ": " + std::strerror(rc));
        return false;
    }
    // xdg-open hands the page to the browser and exits; reap it so no zombie stays.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again; other errors end the thread. The
        // pid is captured by value because the function has returned by then.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace dl
