// Telling the player why the game cannot go on: a message box when the run is a
// player's own (no script, capture or frame count drives it), so that a game
// started from a desktop menu does not vanish without a word. The reason is
// already on stderr and in the log (RunControl::Fail writes it there).
#pragma once
#include <string>

#include "app/CommandLine.h"

// True when a person is watching: no input script, screenshot, frame benchmark
// or frame count ends the run by itself.
bool IsInteractiveRun(const Options& options);
// Shows the reason where the player looks (dl::host::ShowFatalMessage: a message
// box, or the page's status box); does nothing when no display can show one.
void ShowFatalMessage(const std::string& reason);
