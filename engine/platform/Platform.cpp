/*
 * Answers which platform the game acts as and where its files live, from overrides held in one
 * process-wide state. Folders are worked out afresh on each call, so an override counts from the
 * next call on. DeviceId keeps its file under DataFolder, so a data folder override must be set
 * before the first DeviceId call to decide which id is found.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/platform/FileRead.h"
#include "engine/platform/FileWrite.h"

namespace dl {
namespace {
struct PlatformState {
    PlatformKind kind = PlatformKind::Desktop;
    std::string dataFolder;
    std::string contentFolder;
};
PlatformState& State() {
    static PlatformState state;
    return state;
}
}  // namespace

PlatformKind Platform::Kind() { return State().kind; }
void Platform::SetKind(PlatformKind kind) { State().kind = kind; }

// `out` is written only on a match, so a caller's default survives a false return.
bool Platform::ParseKind(const std::string& text, PlatformKind& out) {
    std::string t = text;
    // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "desktop") out = PlatformKind::Desktop;
    else if (t == "android") out = PlatformKind::Android;
    else if (t == "ios") out = PlatformKind::IPhone;
    else return false;
    return true;
}

const char* Platform::KindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android: return "android";
        case PlatformKind::IPhone: return "ios";
        default: return "desktop";
    }
}

std::string Platform::DataFolder() {
    PlatformState& s = State();
    // An empty override counts as none, and so does a variable set to an empty string below.
    if (!s.dataFolder.empty()) return s.dataFolder;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/driftline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/driftline";
    return "./driftline-data";
}

void Platform::SetDataFolder(const std::string& folder) { State().dataFolder = folder; }

std::string Platform::StateFolder() {
    PlatformState& s = State();
    if (!s.dataFolder.empty()) return s.dataFolder;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) return std::string(xdg) + "/driftline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/state/driftline";
    return "./driftline-state";
}

std::string Platform::ContentFolder() { return ContentFolderPlace().folder; }

ContentPlace Platform::ContentFolderPlace() {
    // getenv gives null for an unset variable, and that null is passed on as it is.
    return FindContentFolder(State().contentFolder, std::getenv("DRIFTLINE_CONTENT"), ExecutablePath());
}

void Platform::SetContentFolder(const std::string& folder) { State().contentFolder = folder; }

std::string Platform::DeviceId(FileSystem& files) {
    const std::string path = DataFolder() + "/device_id";
    {
        // Outside input like any stored file: a regular file of a few bytes, or a new id.
        std::string bytes, error;
        if (ReadRegularFile(path, 4096, bytes, error)) {
            const std::string id = bytes.substr(0, bytes.find('\n'));
            // 32 is the length built below, four numbers of eight hex digits; a first line of
            // another length is dropped for a new id.
            if (id.size() == 32) return id;
        }
    }
    std::random_device rd;
    std::ostringstream out;
    for (int i = 0; i < 4; ++i) {
        char buf[9];
        // The padding keeps the length fixed: 0x1f becomes "0000001f". Without it an id could fall
        // short of 32 characters and be refused on the next run.
        std::snprintf(buf, sizeof buf, "%08x", rd());
        out << buf;
    }
    std::string id = out.str();
    // Written beside and renamed over, so that whatever stood there (a FIFO would
    // block a plain write) is replaced; a folder we cannot write just gives a new id
    // next run.
    std::string error;
    RemoveStaleTemporaryFiles(path, error, files);
    WriteFileAtomically(path, id + "\n", error, files);
    return id;
}

}  // namespace dl
