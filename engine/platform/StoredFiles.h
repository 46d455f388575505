// Makes the files the game has just written last beyond this run where the folder
// itself does not: in the browser build the data folder lives in memory over
// IndexedDB, and this copies it there (coalescing calls that come while one copy is
// under way). On the desktop a synced folder is already on disk: nothing to do.
#pragma once

namespace dl {
void PersistStoredFiles();
}
