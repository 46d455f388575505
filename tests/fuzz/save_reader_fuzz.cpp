// Fuzz target for the save file reader: any bytes must either load or be
// rejected with a reason, without crashing or unbounded allocation; whatever
// loads must write back and load again to the same table with the same sharing
// of texts (so the write-back is a fixed point). Every loaded text also goes
// through the parsers of the stored value types, which must agree with the
// typed reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/save/NrbfReader.h"
#include "game/save/NrbfWriter.h"
#include "game/save/ValueText.h"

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
    for (const auto& entry : first.table.Entries()) {
        const std::string& text = *entry.value;
        if (TextReadsAs(ValueKind::Int, text) != IntFromText(text).has_value()) Broken("int check disagrees");
        if (auto b = BoolFromText(text); b && *BoolFromText(*b ? "True" : "False") != *b) Broken("bool text");
        if (auto a = IntArrayFromText(text); a && IntArrayFromText(IntArrayToText(*a)) != a) Broken("array round trip");
    }
    std::string bytes = WriteSaveGraph(first.table);
    SaveGraphResult second = ReadSaveGraph(bytes);
    if (!second.ok) Broken("our own output does not load");
    if (!second.table.SameTexts(first.table)) Broken("the table changed through a write and a load");
    if (WriteSaveGraph(second.table) != bytes) Broken("writing the reloaded table gives other bytes");
    return 0;
}
