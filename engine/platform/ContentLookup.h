// Where the game's content is: the folder given with --content, else the one in
// $DRIFTLINE_CONTENT, else share/driftline beside the program's own folder
// (<prefix>/bin/driftline finds <prefix>/share/driftline when installed; the
// build tree links that place to the source tree's content). Nothing absolute is
// compiled in. Platform::ContentFolder asks this; tests call it with made-up places.
#pragma once
#include <string>

namespace dl {

struct ContentPlace {
    std::string folder;  // where to look (always set)
    std::string from;    // how it was chosen: "given with --content", "beside the program", ...
};

// `executable` is the program's path (/proc/self/exe); empty ones yield "content".
ContentPlace FindContentFolder(const std::string& commandLine, const char* environment, const std::string& executable);
// The running program's own path, or empty when it cannot be read.
std::string ExecutablePath();

}  // namespace dl
