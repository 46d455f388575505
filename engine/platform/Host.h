// What differs between the systems the program is built for, the desktop and a
// browser page, behind one set of calls. Each build compiles exactly one
// implementation (HostDesktop.cpp or HostBrowser.cpp, chosen in CMakeLists.txt), so
// no other file asks which system it is built for: a difference a new feature
// needs (a page's language, content fetched on demand) gets a call here and a
// definition in each file. Headless runs are a desktop run without a window.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace dl::host {

// "desktop" or "browser", for diagnostics.
const char* Name();

// Whether the program's own output (stdout, stderr) reaches a person: a terminal
// on the desktop; a page has none, so what must be read is shown on it.
bool HasTerminal();

// Tells the player why the game cannot go on: a message box on the desktop
// (nothing when no display can show one), the page's own status box in a browser.
void ShowFatalMessage(const std::string& reason);

// Opens `url` in the system's browser without any shell: xdg-open started directly
// on the desktop, a new tab with no access back to the game in a page. False (with
// an error logged) when it could not be started. The caller decides which
// addresses may be opened (UrlOpener).
bool OpenInSystemBrowser(const std::string& url);

// Makes the files the game has just written last beyond this run where the folder
// itself does not: in a page the data folder lives in memory over IndexedDB, and
// this copies it there (coalescing calls that come while one copy is under way).
// On the desktop a synced folder is already on disk: nothing to do.
void PersistStoredFiles();

// Whether std::thread can start threads (a page built without -pthread cannot):
// work meant for a worker then runs on the main thread.
bool CanStartThreads();

// Whether another process can open the same data folder, so that a folder lock
// means something. A page's folder lives in its own memory (the page itself keeps
// one page at a time on the stored progress).
bool SharesFoldersWithOtherProcesses();

// A page's mouse presses and releases where the page itself saw them. SDL's browser
// backend stamps a button event with the pointer's last motion rather than its own
// place, so a press with no motion before it would land where the pointer last was.
// ListenForPagePresses starts listening (once, when the window opens); each
// TakePagePresses hands over what was heard since the last one, oldest first, one
// for each of SDL's button events of the same time, as fractions of the canvas
// (0..1 from its top-left corner). On the desktop SDL's own places are right:
// nothing is heard and the list is empty.
void ListenForPagePresses();
std::vector<std::pair<float, float>> TakePagePresses();

// Milliseconds on a steady clock: the page's own (performance.now) in a browser.
double SteadyMs();
// The page's test knobs for the quality step (Module.dlFrameWaitMs, a wait added to
// every frame, and Module.dlFrameBudgetMs, a frame budget in place of the
// display's), in ms, each 0 when unset or outside 0..1000. The desktop has none.
struct FrameTestKnobs {
    double waitMs = 0, budgetMs = 0;
};
FrameTestKnobs ReadFrameTestKnobs();
// Spins for `ms` (a page's slowed frames); nothing on the desktop.
void SpinFor(double ms);

}  // namespace dl::host
