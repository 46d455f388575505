// Fuzz target for headless input scripts: any text either parses or is refused
// with a message naming its line; parsed events come in frame order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) std::abort();  // every refusal names its line
        return 0;
    }
    long long last = 0;
    for (const ScriptEvent& e : script->events) {
        if (e.frame < 1 || e.frame < last) std::abort();
        last = e.frame;
    }
    return 0;
}
