// Where the game's content is: the folder given with --content, else the one in
// $DRIFTLINE_CONTENT, else share/driftline beside the program's own folder
// (<prefix>/bin/driftline finds <prefix>/share/driftline when installed; the
// build tree links that place to the source tree's content). Nothing absolute is
// compiled in. Platform::ContentFolder asks this; tests call it with made-up places.
// Names that content gives (textures, fonts) are confined to that folder here.
#pragma once
#include <string>
#include <string_view>

namespace dl {

struct ContentPlace {
    std::string folder;  // where to look (always set)
    std::string from;    // how it was chosen: "given with --content", "beside the program", ...
};

// `executable` is the program's path (/proc/self/exe); empty ones yield "content".
ContentPlace FindContentFolder(const std::string& commandLine, const char* environment, const std::string& executable);
// The running program's own path, or empty when it cannot be read.
std::string ExecutablePath();

// A name from content that stays inside its folder: parts of letters, digits and
// "_- ." joined by '/', none empty or starting with '.', not absolute, at most
// kMaxContentName characters. "../../etc/passwd", "/etc/passwd" and "a//b" are not.
constexpr std::size_t kMaxContentName = 200;
bool IsContentName(std::string_view name);
// folder/name+extension for a content name; empty for anything else.
std::string ContentFile(const std::string& folder, std::string_view name, std::string_view extension);

}  // namespace dl
