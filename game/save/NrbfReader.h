// Reads a save file's object graph back into a save table. Called by the save
// store, the save tool and the fuzz target. The input is hostile: no recursion, no
// allocation beyond what the bytes left can hold, every record type checked,
// references resolved once the whole graph is read, bytes after the end ignored.
#pragma once
#include <string>
#include <string_view>

#include "game/save/SaveTable.h"

struct SaveGraphResult {
    bool ok = false;
    SaveTable table;    // the entries in file order; texts from one string record share one object
    std::string error;  // why the bytes were rejected, when !ok
};

// Accepted beyond what our writer produces: any library name and id numbering,
// references before their targets, inline objects, string arrays written as
// general arrays, other members beside Keys and Values, nulls. A null in Keys
// drops its pair (there is nothing to look it up by); a null value reads as empty
// text, which every typed read answers with its default. A key that occurs twice,
// or a Values array without an entry for a key, makes the file unreadable.
SaveGraphResult ReadSaveGraph(std::string_view bytes);
