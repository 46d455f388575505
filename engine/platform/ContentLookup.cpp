/*
 * Picks the content folder from the first source that is set and turns names found in content into
 * paths below it. ContentFile builds a path only after IsContentName has passed the name, so
 * loaders get an empty string instead of a path outside the folder.
 */
#include "engine/platform/ContentLookup.h"

#include <filesystem>

namespace dl {

ContentPlace FindContentFolder(const std::string& commandLine, const char* environment, const std::string& executable) {
    if (!commandLine.empty()) return {commandLine, "given with --content"};
    if (environment && *environment) return {environment, "given in DRIFTLINE_CONTENT"};
    // ExecutablePath returns empty when the link cannot be read, which leads here, to a path
    // relative to the working folder.
    if (executable.empty()) return {"content", "in the working folder"};
    namespace fs = std::filesystem;
    // Lexical: the program's folder may itself be a link (a build tree's share/).
    const fs::path folder = (fs::path(executable).parent_path() / ".." / "share" / "driftline").lexically_normal();
    return {folder.string(), "beside the program"};
}

bool IsContentName(std::string_view name) {
    if (name.empty() || name.size() > kMaxContentName) return false;
    bool partStart = true;
    for (char c : name) {
        if (c == '/') {
            if (partStart) return false;  // absolute, or an empty part
            partStart = true;
            continue;
        }
        // Testing only the first character of a part stops "a/../b" at its second part yet lets
        // "a.b" through.
        if (partStart && c == '.') return false;  // ".", "..", hidden files
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
        partStart = false;
    }
    return !partStart;  // no trailing '/'
}

std::string ContentFile(const std::string& folder, std::string_view name, std::string_view extension) {
    // Only the name is checked; folder and extension are joined as given.
    if (!IsContentName(name)) return {};
    return folder + "/" + std::string(name) + std::string(extension);
}

std::string ExecutablePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace dl
