/*
 * Reads the player's settings from a JSON file into one shared state, hands them out and writes
 * them back on change. Open takes the file through ReadSettingsFile and Parse; a recorded problem
 * leads to MoveAside, while a file that cannot be read sets leftAlone, which stops later writes.
 * Set replaces the values, tells the listeners and then writes. Open must come before Set for a
 * change to reach a file, since an empty path keeps it in memory. The state has no lock, so calls
 * must come from one thread at a time.
 */
#include "engine/platform/PlayerSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWrite.h"

namespace dl {
namespace {
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;  // a settings file is a few hundred bytes

// A missing key is no problem and leaves `out` as it was; a bad value does too, but adds one line
// to `problems`. Parse relies on both: `out` comes in holding the default, and a longer list is
// the only sign of failure. The readers below keep the same rule.
template <class T>
void ReadInt(const nlohmann::json& j, const char* key, T& out, int min, int max, const std::string& source,
             std::vector<std::string>& problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // 800.0 and "800" are no integers to the JSON library and are refused. The range is tested
    // before the cast, so 5000000000 is reported rather than cut down to an int.
    if (it->is_number_integer() && it->get<long long>() >= min && it->get<long long>() <= max) {
        out = static_cast<int>(it->get<long long>());
        return;
    }
    problems.push_back(source + ": \"" + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                       std::to_string(max) + ", not " + it->dump());
}

void ReadBool(const nlohmann::json& j, const char* key, bool& out, const std::string& source,
              std::vector<std::string>& problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return;
    }
    problems.push_back(source + ": \"" + key + "\" must be true or false, not " + it->dump());
}

void ReadVolume(const nlohmann::json& j, const char* key, float& out, const std::string& source,
                std::vector<std::string>& problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Whole numbers pass is_number too, so 0 and 1 need no decimal point. The range is tested as a
    // double: 1.00000001 is refused, though it would round to 1 as a float.
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0 && it->get<double>() <= 1) {
        out = it->get<float>();
        return;
    }
    problems.push_back(source + ": \"" + key + "\" must be a number from 0 to 1, not " + it->dump());
}

// A language code as catalogues are named: letters, then optionally '_' and more
// letters ("de", "pt_BR"); "" is the system's. One not shipped is kept as it is,
// so that a newer version's choice survives a run of an older one.
void ReadLanguage(const nlohmann::json& j, std::string& out, const std::string& source,
                  std::vector<std::string>& problems) {
    auto it = j.find("language");
    if (it == j.end()) return;
    if (it->is_string()) {
        const std::string v = it->get<std::string>();
        bool ok = v.size() <= 16;
        for (std::size_t i = 0; ok && i < v.size(); ++i) {
            const char c = v[i];
            // An underscore needs a character on both sides: in "pt_BR" it stands at index 2 of 5
            // and passes, "_BR" fails on i > 0 and "pt_" on i + 1 < 3. An empty string never
            // enters the loop and is taken.
            ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c == '_' && i > 0 && i + 1 < v.size());
        }
        if (ok) {
            out = v;
            return;
        }
    }
    problems.push_back(source + ": \"language\" must be a language code such as \"de\" or \"pt_BR\", or \"\" for the system's, not " +
                       it->dump());
}

enum class FileRead { Missing, Read, Broken, Unreadable };

// Broken (with the problem in `problems`) when the file is no settings file by its
// kind or size; Unreadable (the reason in `why`) when the system refuses or
// fails to read it. Non-blocking, so a FIFO in its place cannot stall the start.
FileRead ReadSettingsFile(FileSystem& fs, const std::string& path, std::string& text,
                          std::vector<std::string>& problems, std::string& why) {
    ScopedFd file(fs, fs.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0));
    const int fd = file.get();
    if (fd < 0) {
        // ENOTDIR means that a folder in the path is really a file, so no settings file can be
        // there; both cases count as a first run.
        if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
        why = std::strerror(errno);
        return FileRead::Unreadable;
    }
    struct stat st {};
    FileRead result = FileRead::Read;
    // Asked of the open descriptor rather than the path, so the answer is about the very file read
    // below. The kind is tested before the size, which is meaningful only for a regular file.
    if (fs.Fstat(fd, st) != 0) {
        why = std::strerror(errno);
        result = FileRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        problems.push_back(path + ": not a regular file");
        result = FileRead::Broken;
    } else if (std::uintmax_t(st.st_size) > kMaxFileBytes) {
        problems.push_back(path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes");
        result = FileRead::Broken;
    } else {
        char buffer[4096];
        for (;;) {
            const long n = fs.Read(fd, buffer, sizeof buffer);
            // A signal during the read is no failure. Without the retry it would make the file
            // Unreadable and stop writes for the whole run.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                // `text` may already hold the first part of the file; Open does not look at it for
                // this result.
                result = FileRead::Unreadable;
                break;
            }
            if (n == 0) break;
            text.append(buffer, std::size_t(n));
        }
    }
    return result;
}

// settings.json.bad-<UTC time>, a name not yet taken: every broken file is kept.
std::string MoveAside(FileSystem& fs, const std::string& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".bad-" + stamp;
    // The first try is the bare time stamp, then "-2" up to "-999", so files set aside within the
    // same second get names of their own.
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        // Rename would replace an existing target, so the name must be known to be free. Only
        // ENOENT shows that; any other error counts as taken, and Lstat makes a dangling link
        // count as taken too.
        if (fs.Lstat(target, st) == 0 || errno != ENOENT) continue;
        if (fs.Rename(path, target) == 0) return target;
        error = std::strerror(errno);
        return "";
    }
    error = "no free name beside it";
    return "";
}

// `fs` is borrowed: the object given to Open must live until another Open or a Reset has replaced
// the pointer.
struct StoreState {
    FileSystem* fs = &SystemFileSystem();
    std::string path;
    bool leftAlone = false;  // the file is there but could not be read: never written over
    PlayerSettings settings;
    int nextToken = 1;
    std::vector<std::pair<int, std::function<void(const PlayerSettings&)>>> listeners;
};
StoreState& State() {
    static StoreState state;
    return state;
}

}  // namespace

PlayerSettings PlayerSettings::Parse(std::string_view text, const std::string& source, std::vector<std::string>& problems) {
    PlayerSettings s;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, bad text comes back as a discarded value. An array or a bare
    // number parses well but has no keys to look up, so it is refused here as well.
    if (j.is_discarded() || !j.is_object()) {
        problems.push_back(source + ": not a JSON object of settings");
        return s;
    }
    constexpr int kFar = 1000000;  // window positions on any arrangement of screens
    ReadInt(j, "windowWidth", s.windowWidth, 160, 16384, source, problems);
    ReadInt(j, "windowHeight", s.windowHeight, 120, 16384, source, problems);
    int x = 0, y = 0;
    // The list may already hold entries, so its length is compared instead of being tested for
    // empty. A windowX of 2000000 makes it longer and the position stays unset; null or a missing
    // key leaves it unset without a problem.
    const size_t before = problems.size();
    if (j.contains("windowX") && !j["windowX"].is_null()) {
        ReadInt(j, "windowX", x, -kFar, kFar, source, problems);
        if (problems.size() == before) s.windowX = x;
    }
    const size_t beforeY = problems.size();
    if (j.contains("windowY") && !j["windowY"].is_null()) {
        ReadInt(j, "windowY", y, -kFar, kFar, source, problems);
        if (problems.size() == beforeY) s.windowY = y;
    }
    ReadBool(j, "fullscreen", s.fullscreen, source, problems);
    ReadBool(j, "vsync", s.vsync, source, problems);
    ReadVolume(j, "masterVolume", s.masterVolume, source, problems);
    ReadVolume(j, "musicVolume", s.musicVolume, source, problems);
    ReadVolume(j, "effectsVolume", s.effectsVolume, source, problems);
    ReadLanguage(j, s.language, source, problems);
    if (auto it = j.find("uiScale"); it != j.end()) {
        int scale = s.uiScale;
        const size_t beforeScale = problems.size();
        ReadInt(j, "uiScale", scale, kUiScaleMin, kUiScaleMax, source, problems);
        // The step is tested only for a value that passed the range, so one bad value gives one
        // line. 110 % 25 is 10 and is refused, 125 % 25 is 0 and is taken. The plain remainder is
        // enough because the minimum, 75, is itself a multiple of 25.
        if (problems.size() == beforeScale && scale % kUiScaleStep != 0)
            problems.push_back(source + ": \"uiScale\" must be a step of " + std::to_string(kUiScaleStep) +
                               " from " + std::to_string(kUiScaleMin) + ", not " + it->dump());
        else if (problems.size() == beforeScale)
            s.uiScale = scale;
    }
    if (auto it = j.find("controls"); it != j.end()) s.controls = Bindings::FromJson(*it, source, problems);
    return s;
}

std::string PlayerSettings::ToJson() const {
    // The ordered type keeps the keys in the order they are set here. Each name must match the one
    // Parse looks up, since Parse passes over unknown keys without a word and the field would fall
    // back to its default.
    nlohmann::ordered_json j;
    j["windowWidth"] = windowWidth;
    j["windowHeight"] = windowHeight;
    // An unset position is written as null, which Parse reads back as unset.
    j["windowX"] = windowX ? nlohmann::ordered_json(*windowX) : nlohmann::ordered_json(nullptr);
    j["windowY"] = windowY ? nlohmann::ordered_json(*windowY) : nlohmann::ordered_json(nullptr);
    j["fullscreen"] = fullscreen;
    j["vsync"] = vsync;
    j["masterVolume"] = masterVolume;
    j["musicVolume"] = musicVolume;
    j["effectsVolume"] = effectsVolume;
    j["language"] = language;
    j["uiScale"] = uiScale;
    j["controls"] = controls.ToJson();
    return j.dump(2) + "\n";
}

std::string PlayerSettingsStore::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/driftline/settings.json";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/driftline/settings.json";
    return "driftline-settings.json";
}

// Listeners stay registered through an Open but are not called by it; code that needs the loaded
// values reads Get afterwards.
void PlayerSettingsStore::Open(const std::string& path, FileSystem& fs) {
    StoreState& s = State();
    s.fs = &fs;
    s.path = path;
    s.leftAlone = false;
    s.settings = {};
    std::vector<std::string> problems;
    std::string text, unreadable;
    // What a write that was stopped left beside the file.
    std::string stale;
    RemoveStaleTemporaryFiles(path, stale, fs);
    if (!stale.empty()) Log::Warning("settings: " + stale);
    switch (ReadSettingsFile(fs, path, text, problems, unreadable)) {
        case FileRead::Missing:
            return;
        case FileRead::Unreadable:
            // Nothing says the file is wrong, only that it cannot be read now: it
            // keeps what the player set, so it is neither moved nor written over.
            s.leftAlone = true;
            Log::Error("settings: " + path + " cannot be read (" + unreadable +
                       "); it is left as it is, the defaults hold for this run and changes are not written to it");
            return;
        case FileRead::Read:
            s.settings = PlayerSettings::Parse(text, path, problems);
            break;
        case FileRead::Broken:
            break;
    }
    // One bad field is enough to move the whole file aside, while its good fields stay in use in
    // memory. The next Set writes a new file at the path.
    if (problems.empty()) return;
    for (const std::string& p : problems) Log::Error("settings: " + p);
    std::string error;
    const std::string aside = MoveAside(fs, path, error);
    Log::Error(aside.empty() ? "settings: the broken file could not be moved aside: " + error
                             : "settings: the broken file is kept as " + aside +
                                   "; the defaults stand in for what it got wrong");
}

const std::string& PlayerSettingsStore::Path() { return State().path; }
// The reference shows the live settings, which a later Set, Open or Reset changes in place; take a
// copy to edit or to compare with.
const PlayerSettings& PlayerSettingsStore::Get() { return State().settings; }

bool PlayerSettingsStore::Set(const PlayerSettings& settings) {
    StoreState& s = State();
    s.settings = settings;
    auto listeners = s.listeners;  // a listener may add or remove listeners
    // A listener removed during this round is still called in it, and one added waits for the next
    // Set. Each gets the store's own object, so when one of them calls Set, those after it see the
    // newer values and the write below stores them too.
    for (auto& [token, listener] : listeners) listener(s.settings);
    // No file is in use before Open or after Reset, and a change kept in memory counts as success.
    if (s.path.empty()) return true;
    if (s.leftAlone) return false;  // said once, when it was opened
    std::string error;
    if (WriteFileAtomically(s.path, s.settings.ToJson(), error, *s.fs)) return true;
    Log::Error("settings: cannot write " + s.path + ": " + error + "; the settings hold for this run");
    return false;
}

int PlayerSettingsStore::AddListener(std::function<void(const PlayerSettings&)> listener) {
    StoreState& s = State();
    // Tokens count up from 1, so 0 never names a listener.
    s.listeners.emplace_back(s.nextToken, std::move(listener));
    return s.nextToken++;
}

void PlayerSettingsStore::RemoveListener(int token) {
    // A token that is not in the list removes nothing, so removing twice does no harm.
    std::erase_if(State().listeners, [token](const auto& l) { return l.first == token; });
}

// This also goes back to the system's files and starts the tokens at 1 again, so a token from
// before must be forgotten: it could match a later listener.
void PlayerSettingsStore::Reset() { State() = {}; }

}  // namespace dl
