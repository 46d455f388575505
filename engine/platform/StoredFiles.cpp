#include "engine/platform/StoredFiles.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace dl {

void PersistStoredFiles() {
#if defined(__EMSCRIPTEN__)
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
#endif
}

}  // namespace dl
