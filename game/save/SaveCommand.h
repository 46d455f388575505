// `driftline save dump|set|clear FILE`: inspect and edit a save file from the
// command line; main passes the words after the program name. Goes through the
// same store and setters as the game, but never moves an unreadable file aside.
// A missing FILE beside a readable FILE.bak is restored from it, as the game does.
#pragma once
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

//   save dump FILE     the table as one JSON object, in table order
//   save set FILE [--int K=N] [--bool K=true|false] [--int-array K=1,2,3] ...
//                      each store through the typed setters, in order, each
//                      saving (a missing FILE starts from FILE.bak when that
//                      reads, as in the game; with neither file, empty)
//   save clear FILE    an empty table
//   save --help        usage and the keys the game reads, with their types
// `set` warns on `err` for a key the game does not read, or reads as another
// type, and writes it all the same. A leading "save" in `args` is optional.
// FILE (and, for set and clear, the backup, spare and checksum names beside it)
// must be a regular file or missing: a link, FIFO, device or folder is refused.
// set and clear hold the folder's lock while they write, waiting up to
// `lockWait` for it: a running game keeps it, and they refuse.
// Exit codes: 0 done; 1 FILE cannot be read (left exactly as it is) or written,
// or the game holds the folder; 2 bad arguments (usage on `err`, nothing done).
constexpr std::chrono::milliseconds kSaveCommandLockWait{2000};
int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   std::chrono::milliseconds lockWait = kSaveCommandLockWait);
