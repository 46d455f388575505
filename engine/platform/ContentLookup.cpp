/*
 * Picks the content folder from the first source that is given, and reads the program's own path
 * for the last of them; no candidate is checked for existence.
 */
#include "engine/platform/ContentLookup.h"

#include <filesystem>

namespace dl {

ContentPlace FindContentFolder(const std::string& commandLine, const char* environment, const std::string& executable) {
    if (!commandLine.empty()) return {commandLine, "given with --content"};
    if (environment && *environment) return {environment, "given in DRIFTLINE_CONTENT"};
    if (executable.empty()) return {"content", "in the working folder"};
    namespace fs = std::filesystem;
    // Lexical: the program's folder may itself be a link (a build tree's share/).
    const fs::path folder = (fs::path(executable).parent_path() / ".." / "share" / "driftline").lexically_normal();
    return {folder.string(), "beside the program"};
}

// Relies on Linux's /proc. On failure the empty result makes FindContentFolder fall back to
// "content" in the working folder.
std::string ExecutablePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace dl
