// The save tool. Every argument is checked before the file is touched. The file
// is loaded as the game loads it only as far as that moves no file: a broken one
// stays exactly where it is, and a missing one beside a good backup is restored
// from the backup, by the store's own code.
#include "game/save/SaveCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>
#include <variant>

#include "game/save/DataFolderLock.h"
#include "game/save/ProgressRecord.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveStore.h"
#include "game/save/ValueText.h"

namespace {

// Turns the command words into one of three actions on a save file and returns the process exit
// code. RunSaveCommand() picks the action; for a set, ParseStores() first turns all the options
// into typed Store entries, WarnAboutKeys() compares them with the key table, and Set() applies
// them in order. Dump() reads the file directly, while Set() and Clear() work through a SaveStore.
// The JSON and the help go to `out`, complaints and warnings to `err`.
constexpr const char* kUsage =
    "usage: driftline save dump FILE\n"
    "       driftline save set FILE [--int KEY=N] [--bool KEY=true|false] [--int-array KEY=1,2,3] ...\n"
    "       driftline save clear FILE\n"
    "       driftline save --help\n";

std::string Quoted(std::string_view text) {
    std::string out(1, '\'');
    out.append(text);
    out.push_back('\'');
    return out;
}

enum class Kind { Int, Bool, IntArray };  // the index of each in Store::value

const char* KindOption(Kind kind) {
    switch (kind) {
        case Kind::Int: return "--int";
        case Kind::Bool: return "--bool";
        case Kind::IntArray: return "--int-array";
    }
    // Reached only by a value outside the enum; it gives every path a return.
    return "";
}

// Every key the game reads, with the type it reads it as; the names are the
// progress record's own, so this list cannot name a key the game does not use.
struct GameKey {
    const char* key;
    Kind kind;
    const char* meaning;
};
constexpr GameKey kGameKeys[] = {
    {ProgressRecord::CAR_KEY, Kind::Int, "the car driven, 0 to 23"},
    {ProgressRecord::CAR_COST_KEY, Kind::Int, "price of the next car (0 means 250)"},
    {ProgressRecord::COINS_KEY, Kind::Int, "coin balance"},
    {ProgressRecord::CURRENT_LEVEL_KEY, Kind::Int, "level reached; -1 plays the tutorial"},
    {ProgressRecord::CARS_KEY, Kind::IntArray, "per car: -1 locked, 0 to 5 owned at that upgrade"},
    {ProgressRecord::SOUND_ON_KEY, Kind::Bool, "sound effects on"},
    {ProgressRecord::MUSIC_ON_KEY, Kind::Bool, "music on"},
    {ProgressRecord::HAPTIC_ON_KEY, Kind::Bool, "vibration on"},
    {ProgressRecord::SHADOWS_ANDROID_ON_KEY, Kind::Bool, "shadows on (Android)"},
    {ProgressRecord::GDPR_ASKED_KEY, Kind::Bool, "the data-consent notice was shown"},
    {ProgressRecord::RATE_ME_CLICKED_KEY, Kind::Bool, "the rating prompt was answered"},
    {ProgressRecord::RATE_ME_ASKED_KEY, Kind::Int, "times the rating prompt was shown"},
    {ProgressRecord::REWARDED_SHOWN_KEY, Kind::Int, "rewarded videos watched, ever"},
    {ProgressRecord::DRIFT_GUIDE_KEY, Kind::Int, "drift guide: 1 on, 0 off, -1 on until level 10 is won"},
};

// The result points into the static table, so it stays valid for the whole run; null means the key
// is unknown.
const GameKey* FindGameKey(std::string_view key) {
    for (const GameKey& k : kGameKeys)
        if (key == k.key) return &k;
    return nullptr;
}

void PrintHelp(std::ostream& out) {
    out << "Reads and edits a Driftline save file (data.dat) as the game does.\n\n" << kUsage
        << "\n  dump    print the table as one JSON object, in file order\n"
           "  set     apply each store in order, each saved as the game saves it\n"
           "          (a missing FILE starts from its backup FILE.bak, as the game\n"
           "          does; with neither, from an empty table)\n"
           "  clear   empty the table\n"
           "\nKeys the game reads:\n";
    for (const GameKey& k : kGameKeys) {
        std::string left = std::string("  ") + KindOption(k.kind) + " " + k.key;
        left.resize(std::max<std::size_t>(left.size() + 2, 34), ' ');
        out << left << k.meaning << "\n";
    }
    out << "\nOther keys are written as given, with a warning.\n"
           "FILE must be a regular file or missing (no link, FIFO or device); set and\n"
           "clear refuse while the game is running with FILE's folder.\n"
           "Exit codes: 0 done, 1 FILE cannot be read or written, or the game holds its\n"
           "folder (it is left as it was), 2 bad arguments (nothing is done).\n";
}

// One parsed option of `set`. The alternatives must stay in the order of Kind, because
// WarnAboutKeys() casts the index: 0 is int, 1 is bool, 2 is the array.
struct Store {
    std::string key;
    std::variant<int, bool, std::vector<int>> value;
};

// The file may be meant for another version of the game, so these only warn.
void WarnAboutKeys(const std::vector<Store>& stores, std::ostream& err) {
    for (const Store& s : stores) {
        const GameKey* known = FindGameKey(s.key);
        const Kind given = static_cast<Kind>(s.value.index());
        if (!known)
            err << "save: warning: the game reads no key " << Quoted(s.key)
                << "; it is written anyway (driftline save --help lists the keys)\n";
        else if (known->kind != given)
            err << "save: warning: the game reads " << Quoted(s.key) << " with " << KindOption(known->kind)
                << ", not " << KindOption(given) << "; it is written anyway\n";
    }
}

// Returns the exit code for bad arguments, so a caller can report and leave in one statement.
int Usage(std::ostream& err, const std::string& problem) {
    err << "save: " << problem << "\n" << kUsage;
    return 2;
}


// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty value passes and is
// left to the type's parser; an empty key is refused. `key` is a copy, but `value` points into
// `text`, whose characters must outlive it.
bool SplitKeyValue(std::string_view text, std::string& key, std::string_view& value) {
    auto eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    key = std::string(text.substr(0, eq));
    value = text.substr(eq + 1);
    return true;
}

// Parses every store before anything is written, so a bad argument changes nothing.
bool ParseStores(const std::vector<std::string>& words, std::size_t first, std::vector<Store>& stores,
                 std::string& problem) {
    // Each round uses two words, the option and its KEY=VALUE; the second is taken by the ++i
    // below. A key given twice becomes two entries, saved one after the other.
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::string& option = words[i];
        if (option != "--int" && option != "--bool" && option != "--int-array")
            return problem = "unknown option " + Quoted(option), false;
        // The comma operator sets `problem` and then returns false; the other refusals here use
        // the same form.
        if (i + 1 >= words.size()) return problem = option + " needs KEY=VALUE", false;
        std::string key;
        std::string_view text;
        if (!SplitKeyValue(words[++i], key, text)) return problem = option + " needs KEY=VALUE, not " + Quoted(words[i]), false;
        if (option == "--int") {
            auto v = IntFromText(text);
            if (!v) return problem = Quoted(text) + " is not a 32-bit integer", false;
            stores.push_back({key, *v});
        } else if (option == "--bool") {
            auto v = BoolFromText(text);
            if (!v) return problem = Quoted(text) + " is not true or false", false;
            stores.push_back({key, *v});
        } else {
            std::vector<int> array;
            std::size_t start = 0;
            // An empty text skips the loop and stores an empty array. For "1,2,3" `start` goes 0,
            // 2, 4, and the missing comma after the 3 ends it. With a trailing comma `start`
            // equals the size; the <= still hands that empty last part to IntFromText() rather
            // than dropping it silently.
            while (!text.empty() && start <= text.size()) {
                std::size_t comma = text.find(',', start);
                std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
                auto v = IntFromText(part);
                if (!v) return problem = Quoted(part) + " in --int-array is not a 32-bit integer", false;
                array.push_back(*v);
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            stores.push_back({key, std::move(array)});
        }
    }
    return true;
}

// What can be said about FILE when it cannot be shown: a missing file with a
// backup is the state a stop during a restore leaves, and the game would play the
// backup, so the backup is named.
std::string WhyNotShown(const std::string& path, const SaveFileRead& file) {
    if (file.status != SaveFileRead::Status::Missing) return file.error;
    const std::string backupPath = path + ".bak";
    SaveFileRead backup = ReadCheckedSaveFile(backupPath, ReadSaveChecksums(path));
    switch (backup.status) {
        case SaveFileRead::Status::Missing:
            return "no such file";
        case SaveFileRead::Status::Loaded:
            return "no such file, but its backup " + backupPath +
                   " holds a save, which the game restores at its next start (dump that file to see it)";
        case SaveFileRead::Status::Unreadable:
        case SaveFileRead::Status::Inaccessible:
            break;
    }
    return "no such file, and its backup " + backupPath + " cannot be read either: " + backup.error;
}

// Empty when `name` is a regular file or nothing. Writing replaces names, so a
// device node, a FIFO or a link there would be replaced by a save file; reading
// through a link would read a file outside the folder. Neither is done.
std::string WhyNotAPlaceForASave(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0)
        return errno == ENOENT ? std::string() : name + ": " + std::strerror(errno);
    if (S_ISREG(st.st_mode)) return {};
    const char* kind = S_ISLNK(st.st_mode)    ? "a symbolic link (the save tool works on the file itself, never through a link)"
                       : S_ISDIR(st.st_mode)  ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "not a regular file";
    return name + " is " + kind;
}

// A command that writes also replaces the names beside FILE: each must be a
// regular file or missing too.
std::string WhyNotWritable(const std::string& path) {
    for (const std::string& name : {path, path + ".bak", path + ".spare", ChecksumPathFor(path)})
        if (std::string why = WhyNotAPlaceForASave(name); !why.empty()) return why;
    return {};
}

std::string FolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The game holds its data folder's lock for a whole run and would write its own
// table over this change at its next save; another save command holds it for a
// few milliseconds, so a short wait lets both through.
bool LockFolder(DataFolderLock& lock, const std::string& path, std::chrono::milliseconds wait, std::ostream& err) {
    std::string detail;
    switch (lock.Lock(FolderOf(path), wait, detail)) {
        case DataFolderLock::Outcome::Locked:
            return true;
        case DataFolderLock::Outcome::HeldElsewhere:
            err << "save: Driftline is running with the folder " << FolderOf(path)
                << " (or another save command is writing there); nothing was changed: close the game first, since "
                   "its next save would write over this change\n";
            return false;
        case DataFolderLock::Outcome::NotPossible:
            // A folder that cannot be opened cannot be written either: writing says why.
            return true;
    }
    return true;
}

// Read only: dumping never restores or moves anything.
int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    if (std::string why = WhyNotAPlaceForASave(path); !why.empty()) {
        err << "save: cannot read " << path << ": " << why << "\n";
        return 1;
    }
    SaveFileRead file = ReadCheckedSaveFile(path, ReadSaveChecksums(path));
    if (file.status != SaveFileRead::Status::Loaded) {
        err << "save: cannot read " << path << ": " << WhyNotShown(path, file) << "\n";
        return 1;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& entry : file.table.Entries()) json[entry.key] = *entry.value;
    // Texts are bytes from the file; show broken UTF-8 as replacement characters.
    out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

int Set(const std::string& path, const std::vector<Store>& stores, std::chrono::milliseconds lockWait,
        std::ostream& err) {
    if (std::string why = WhyNotWritable(path); !why.empty()) {
        err << "save: cannot write " << path << ": " << why << "; nothing was changed\n";
        return 1;
    }
    DataFolderLock lock;
    if (!LockFolder(lock, path, lockWait, err)) return 1;
    SaveStore store(path);
    std::string refused;
    const auto loaded = store.LoadLeavingFilesInPlace(refused);
    if (!loaded) {
        err << "save: " << refused << "\n";
        return 1;
    }
    if (*loaded == SaveStore::LoadOutcome::RestoredFromBackup) {
        err << "save: " << path << " is missing; starting from its backup " << path << ".bak, as the game does\n";
        if (!store.LastSaveError().empty()) {
            err << "save: cannot write " << path << ": " << store.LastSaveError() << "\n";
            return 1;
        }
    }
    for (const Store& s : stores) {
        bool saved = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>)
                    return store.SaveIntToData(s.key, v);
                else if constexpr (std::is_same_v<T, bool>)
                    return store.SaveBoolToData(s.key, v);
                else
                    return store.SaveArrayToData(s.key, v);
            },
            s.value);
        if (!saved) {
            err << "save: cannot write " << path << ": " << store.LastSaveError() << "\n";
            return 1;
        }
    }
    return 0;
}

int Clear(const std::string& path, std::chrono::milliseconds lockWait, std::ostream& err) {
    if (std::string why = WhyNotWritable(path); !why.empty()) {
        err << "save: cannot write " << path << ": " << why << "; nothing was changed\n";
        return 1;
    }
    DataFolderLock lock;
    if (!LockFolder(lock, path, lockWait, err)) return 1;
    SaveStore store(path);
    if (!store.ClearData()) {
        err << "save: cannot write " << path << ": " << store.LastSaveError() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   std::chrono::milliseconds lockWait) {
    std::size_t at = !args.empty() && args[0] == "save" ? 1 : 0;
    if (args.size() > at && (args[at] == "--help" || args[at] == "-h" || args[at] == "help")) {
        PrintHelp(out);
        return 0;
    }
    if (args.size() < at + 2) return Usage(err, "a command and a FILE are needed");
    const std::string& command = args[at];
    const std::string& path = args[at + 1];
    if (path.empty()) return Usage(err, "FILE is empty");
    if (command == "dump" || command == "clear") {
        if (args.size() != at + 2) return Usage(err, Quoted(command) + " takes only FILE");
        return command == "dump" ? Dump(path, out, err) : Clear(path, lockWait, err);
    }
    if (command == "set") {
        std::vector<Store> stores;
        std::string problem;
        if (!ParseStores(args, at + 2, stores, problem)) return Usage(err, problem);
        WarnAboutKeys(stores, err);
        return Set(path, stores, lockWait, err);
    }
    return Usage(err, "unknown command " + Quoted(command));
}
