// The browser page's side of Host.h (the web build compiles this file alone):
// the page's JavaScript through EM_ASM, IndexedDB behind the data folder.
#include <emscripten.h>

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
        var done = function(err) {
            if (err) console.warn('driftline: the saves could not be stored in the browser: ' + err);
            if (Module.dlStorageOff) { Module.dlPersisting = false; return; }
            if (Module.dlPersistAgain) { Module.dlPersistAgain = false; FS.syncfs(false, done); return; }
            Module.dlPersisting = false;
        };
        FS.syncfs(false, done);
    });
}

// Built without -pthread (which would need cross-origin isolation from the server).
bool CanStartThreads() { return false; }

bool SharesFoldersWithOtherProcesses() { return false; }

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

}  // namespace dl::host
