// The desktop's side of Host.h (every build but the web one compiles this file):
// SDL's message box, xdg-open, a real disk shared with other processes.
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Host.h"

extern char** environ;

namespace dl::host {

const char* Name() { return "desktop"; }

bool HasTerminal() { return true; }

void ShowFatalMessage(const std::string& reason) {
    // Needs no initialised video subsystem; fails quietly without a display.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Driftline", reason.c_str(), nullptr);
}

bool OpenInSystemBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        // Quoted as JSON: an address is outside input, and the log line stays one line.
        const std::string quoted = nlohmann::json(url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        Log::Error("OpenUrl: cannot start xdg-open for " + quoted + ": " + std::strerror(rc));
        return false;
    }
    // xdg-open hands the page to the browser and exits; reap it so no zombie stays.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void PersistStoredFiles() {}

bool CanStartThreads() { return true; }

bool SharesFoldersWithOtherProcesses() { return true; }

void ListenForPagePresses() {}

std::vector<std::pair<float, float>> TakePagePresses() { return {}; }

double SteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FrameTestKnobs ReadFrameTestKnobs() { return {}; }

void SpinFor(double) {}

}  // namespace dl::host
