// Fuzz target for the save file reader: any bytes must either load or be
// rejected with a reason, without crashing or unbounded allocation; whatever
// loads must write back and load again to the same table with the same sharing
// of texts (so the write-back is a fixed point).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/save/NrbfReader.h"
#include "game/save/NrbfWriter.h"

namespace {
[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "save reader fuzz: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SaveGraphResult first = ReadSaveGraph(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.ok) {
        if (first.error.empty()) Broken("rejected without a reason");
        return 0;
    }
    std::string bytes = WriteSaveGraph(first.table);
    SaveGraphResult second = ReadSaveGraph(bytes);
    if (!second.ok) Broken("our own output does not load");
    if (!second.table.SameTexts(first.table)) Broken("the table changed through a write and a load");
    if (WriteSaveGraph(second.table) != bytes) Broken("writing the reloaded table gives other bytes");
    return 0;
}
