// The browser page's side of Host.h (the web build compiles this file alone):
// the page's JavaScript through EM_ASM, IndexedDB behind the data folder.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cerrno>

#include "engine/platform/Host.h"

namespace dl::host {

const char* Name() { return "browser"; }

bool HasTerminal() { return false; }

void ShowFatalMessage(const std::string& reason) {
    // The page shows it where the game would be (its status box), not as a pop-up.
    EM_ASM({ if (Module.dlShowError) Module.dlShowError(UTF8ToString($0)); }, reason.c_str());
}

bool OpenInSystemBrowser(const std::string& url) {
    // With noopener the call reports nothing, and a blocked pop-up is the browser's choice.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}

void PersistStoredFiles() {
    EM_ASM({
        // A page that keeps nothing (no storage, or another page took the progress
        // over) copies nothing. One copy at a time; a write that lands during a copy
        // asks for one more.
        if (Module.dlStorageOff) return;
        if (Module.dlPersisting) { Module.dlPersistAgain = true; return; }
        Module.dlPersisting = true;
        // The copy lists the folders at once and reads each file later, once the
        // stored set is known. A file that went in between (a save's temporary name,
        // the spare that became the save file) is no fault: the folder changed, and
        // a new copy takes it as it is now. Twenty such in a row are said.
        var gone = 0;
        var copy = function() { Module.dlPersistAgain = false; FS.syncfs(false, done); };
        var done = function(err) {
            if (err && err.errno === $0 && gone < 20) {
                ++gone;
                Module.dlPersistAgain = true;
            } else {
                gone = 0;
                if (err) console.warn('driftline: the saves could not be stored in the browser: ' + err);
            }
            if (Module.dlStorageOff) { Module.dlPersisting = false; return; }
            if (Module.dlPersistAgain) { setTimeout(copy, 0); return; }
            Module.dlPersisting = false;
        };
        // Not in the middle of the code that asked: a save asks once its checksum list
        // is written, while its new file still has a temporary name.
        setTimeout(copy, 0);
    }, ENOENT);
}

// Built without -pthread (which would need cross-origin isolation from the server).
bool CanStartThreads() { return false; }

bool SharesFoldersWithOtherProcesses() { return false; }

namespace {
std::vector<std::pair<float, float>>& HeardPresses() {
    static std::vector<std::pair<float, float>> heard;
    return heard;
}

EM_BOOL HeardPagePress(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button > 2) return EM_FALSE;  // SDL sends the left, middle and right buttons only
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double fx = cssW > 0 ? e->targetX / cssW : 0, fy = cssH > 0 ? e->targetY / cssH : 0;
    // Bounded: a page that never pumps (a tab in the background) keeps no more.
    if (HeardPresses().size() < 64) HeardPresses().emplace_back(static_cast<float>(fx), static_cast<float>(fy));
    return EM_FALSE;  // SDL's own handler takes the event as well
}
}  // namespace

void ListenForPagePresses() {
    // The same targets as SDL's handlers (the canvas for presses, the document for
    // releases), so that each of its button events has one place here.
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, HeardPagePress);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, HeardPagePress);
}

std::vector<std::pair<float, float>> TakePagePresses() { return std::exchange(HeardPresses(), {}); }

double SteadyMs() { return emscripten_get_now(); }

FrameTestKnobs ReadFrameTestKnobs() {
    FrameTestKnobs k;
    k.waitMs = EM_ASM_DOUBLE({
        var ms = Module.dlFrameWaitMs;
        return typeof ms === 'number' && ms > 0 && ms < 1000 ? ms : 0;
    });
    k.budgetMs = EM_ASM_DOUBLE({
        var ms = Module.dlFrameBudgetMs;
        return typeof ms === 'number' && ms > 0 && ms < 1000 ? ms : 0;
    });
    return k;
}

void SpinFor(double ms) {
    const double until = emscripten_get_now() + ms;
    while (emscripten_get_now() < until) {
    }
}

}  // namespace dl::host
