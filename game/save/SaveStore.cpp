// The save store: typed stores go through Store (trace, table, save); loading
// falls back from the file to its backup to an empty table, keeping every file.
#include "game/save/SaveStore.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/save/NrbfWriter.h"
#include "game/save/SaveFile.h"
#include "game/save/ValueText.h"

namespace {

// Every stored boolean is one of these two objects for the whole run, so repeated
// booleans become references in the file.
const SaveText& SharedBoolText(bool value) {
    static const SaveText kTrue = MakeSaveText("True");
    static const SaveText kFalse = MakeSaveText("False");
    return value ? kTrue : kFalse;
}

}  // namespace

SaveStore::SaveStore(std::string filePath) : path_(std::move(filePath)) {}

std::string SaveStore::FolderPath() const {
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

SaveStore::LoadOutcome SaveStore::Load() {
    SaveFileRead file = ReadSaveFile(path_);
    if (file.status == SaveFileRead::Status::Missing) {
        data_.Clear();
        return LoadOutcome::NoFile;
    }
    if (file.status == SaveFileRead::Status::Loaded) {
        data_ = std::move(file.table);
        return LoadOutcome::Loaded;
    }

    // Unreadable files are kept for inspection under a new name; keep going with
    // the backup, and only then with nothing.
    auto setAside = [](const std::string& path, const std::string& why) {
        std::string moveError;
        std::string aside = MoveSaveFileAside(path, moveError);
        if (!aside.empty())
            dl::Log::Error("The save file " + path + " cannot be read (" + why + "); it was moved to " + aside);
        else
            dl::Log::Error("The save file " + path + " cannot be read (" + why + ") nor moved aside (" + moveError + ")");
        return !aside.empty();
    };
    bool mainMoved = setAside(path_, file.error);
    backupCurrentFile_ = mainMoved;

    const std::string backupPath = path_ + ".bak";
    SaveFileRead backup = ReadSaveFile(backupPath);
    if (backup.status == SaveFileRead::Status::Loaded) {
        data_ = std::move(backup.table);
        dl::Log::Info("Progress restored from the backup " + backupPath);
        // Put a good save file back in place now, so the backup is not the only copy.
        if (mainMoved) Save();
        return LoadOutcome::RestoredFromBackup;
    }
    if (backup.status == SaveFileRead::Status::Unreadable) setAside(backupPath, backup.error);
    data_.Clear();
    return LoadOutcome::StartedEmpty;
}

bool SaveStore::Save() {
    SaveFileWrite written = WriteSaveFileAtomically(path_, WriteSaveGraph(data_), sync_, backupCurrentFile_);
    if (!written.warning.empty()) dl::Log::Error("Saving " + path_ + ": " + written.warning);
    if (!written.ok) {
        lastSaveError_ = written.error;
        dl::Log::Error("Cannot save progress to " + path_ + ": " + written.error + "; the game keeps the values in memory");
        return false;
    }
    backupCurrentFile_ = true;
    lastSaveError_.clear();
    return true;
}

int SaveStore::GetIntFromData(std::string_view key, int defaultValue) const {
    const SaveText* text = data_.Find(key);
    if (!text) return defaultValue;
    return IntFromText(**text).value_or(defaultValue);
}

bool SaveStore::GetBoolFromData(std::string_view key, bool defaultValue) const {
    const SaveText* text = data_.Find(key);
    if (!text) return defaultValue;
    return BoolFromText(**text).value_or(defaultValue);
}

std::vector<int> SaveStore::GetArrayFromData(std::string_view key, const std::vector<int>& defaultArray) const {
    const SaveText* text = data_.Find(key);
    if (!text) return defaultArray;
    if (auto array = ArrayFromString(**text)) return std::move(*array);
    return defaultArray;
}

bool SaveStore::SaveIntToData(std::string_view key, int value) { return Store(key, MakeSaveText(IntToText(value))); }

bool SaveStore::SaveBoolToData(std::string_view key, bool value) { return Store(key, SharedBoolText(value)); }

bool SaveStore::SaveArrayToData(std::string_view key, const std::vector<int>& value) {
    return Store(key, MakeSaveText(ArrayToString(value)));
}

std::string SaveStore::ArrayToString(const std::vector<int>& array) { return IntArrayToText(array); }

std::optional<std::vector<int>> SaveStore::ArrayFromString(std::string_view json) { return IntArrayFromText(json); }

bool SaveStore::ClearData() {
    data_.Clear();
    return Save();
}

bool SaveStore::Store(std::string_view key, SaveText text) {
    dl::Trace::Emit("save", {{"key", std::string(key)}, {"value", *text}});
    data_.Set(key, std::move(text));
    return Save();
}
