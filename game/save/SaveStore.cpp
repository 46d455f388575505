// The save store: typed stores go through Store (trace, table, save); loading
// falls back from the file to its backup to an empty table, keeping every file.
#include "game/save/SaveStore.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileWrite.h"
#include "game/save/NrbfWriter.h"
#include "game/save/SaveChecksums.h"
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

SaveStore::SaveStore(std::string filePath, dl::FileSystem& fs) : path_(std::move(filePath)), fs_(fs) {}

std::string SaveStore::FolderPath() const {
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::vector<const SaveStore::KnownKey*> SaveStore::KeysNotReadingAsTheirType(const SaveTable& table) const {
    std::vector<const KnownKey*> bad;
    for (const KnownKey& known : knownKeys_)
        if (const SaveText* text = table.Find(known.key); text && !TextReadsAs(known.kind, **text)) bad.push_back(&known);
    return bad;
}

bool SaveStore::MoveAside(const std::string& path, const std::string& why) {
    std::string moveError;
    std::string aside = MoveSaveFileAside(path, moveError, fs_);
    if (!aside.empty())
        dl::Log::Error("The save file " + path + " cannot be read (" + why + "); it was moved to " + aside);
    else
        dl::Log::Error("The save file " + path + " cannot be read (" + why + ") nor moved aside (" + moveError + ")");
    return !aside.empty();
}

void SaveStore::StopSaving(const std::string& path, const std::string& why) {
    notSavingBecause_ = "the save file " + path + " cannot be read (" + why + ")";
    dl::Log::Error("The save file " + path + " cannot be read (" + why +
                   "); it is left as it is, and progress is not saved during this run");
}

// A list that cannot be used leaves the files unchecked, as an earlier version
// read them; the next save writes a whole list again.
void SaveStore::ReadChecksums() {
    sums_ = ReadSaveChecksums(path_, fs_);
    const std::string sumPath = ChecksumPathFor(path_);
    switch (sums_.state) {
        case SaveChecksums::State::Missing:
        case SaveChecksums::State::Loaded:
            break;
        case SaveChecksums::State::Damaged:
            dl::Log::Error("The checksum file " + sumPath + " is damaged (" + sums_.error +
                           "); the save files are read without it, and the next save writes it again");
            break;
        case SaveChecksums::State::Inaccessible:
            dl::Log::Error("The checksum file " + sumPath + " cannot be read (" + sums_.error +
                           "); the save files are read without it");
            break;
    }
}

SaveStore::LoadOutcome SaveStore::Load() {
    notSavingBecause_.clear();
    backupCurrentFile_ = true;
    std::string tempError;
    if (int removed = dl::RemoveStaleTemporaryFiles(path_, tempError, fs_); removed > 0)
        dl::Log::Info("Removed " + std::to_string(removed) + " temporary save file" + (removed == 1 ? "" : "s") +
                      " left by earlier runs");
    if (!tempError.empty()) dl::Log::Error("Cleaning up temporary save files: " + tempError);

    ReadChecksums();
    SaveFileRead file = ReadCheckedSaveFile(path_, sums_, fs_);
    switch (file.status) {
        case SaveFileRead::Status::Loaded: {
            data_ = std::move(file.table);
            auto bad = KeysNotReadingAsTheirType(data_);
            if (bad.empty()) return LoadOutcome::Loaded;
            RepairFromBackup(bad);
            return LoadOutcome::Repaired;
        }
        case SaveFileRead::Status::Inaccessible: {
            // Not proof of damage: the file may hold the player's progress, so it is
            // neither moved nor written over. The backup, when it reads, is played on.
            StopSaving(path_, file.error);
            SaveFileRead backup = ReadCheckedSaveFile(path_ + ".bak", sums_, fs_);
            data_.Clear();
            if (backup.status == SaveFileRead::Status::Loaded) {
                data_ = std::move(backup.table);
                for (const KnownKey* known : KeysNotReadingAsTheirType(data_)) data_.Erase(known->key);
                dl::Log::Info("Playing on with the values of the backup " + path_ + ".bak");
            }
            return LoadOutcome::NotReadable;
        }
        case SaveFileRead::Status::Unreadable:
            // Unreadable files are kept for inspection under a new name. One that
            // cannot be moved must not become the backup either.
            backupCurrentFile_ = MoveAside(path_, file.error);
            return LoadFromBackup(false);
        case SaveFileRead::Status::Missing:
            break;
    }
    return LoadFromBackup(true);
}

// Without a usable save file the backup stands in (a save stopped while a file
// was being restored leaves only the backup), and only then nothing.
SaveStore::LoadOutcome SaveStore::LoadFromBackup(bool mainMissing) {
    const std::string backupPath = path_ + ".bak";
    SaveFileRead backup = ReadCheckedSaveFile(backupPath, sums_, fs_);
    data_.Clear();
    switch (backup.status) {
        case SaveFileRead::Status::Missing:
            return mainMissing ? LoadOutcome::NoFile : LoadOutcome::StartedEmpty;
        case SaveFileRead::Status::Loaded:
            return RestoreFromBackup(std::move(backup.table), mainMissing);
        case SaveFileRead::Status::Unreadable:
            MoveAside(backupPath, backup.error);
            return LoadOutcome::StartedEmpty;
        case SaveFileRead::Status::Inaccessible:
            StopSaving(backupPath, backup.error);
            return LoadOutcome::NotReadable;
    }
    return LoadOutcome::StartedEmpty;
}

SaveStore::LoadOutcome SaveStore::RestoreFromBackup(SaveTable backup, bool mainMissing) {
    const std::string backupPath = path_ + ".bak";
    data_ = std::move(backup);
    for (const KnownKey* known : KeysNotReadingAsTheirType(data_)) {
        dl::Log::Error("The backup " + backupPath + " holds a value for \"" + known->key + "\" that is not " +
                       ValueKindName(known->kind) + "; it reads as its default");
        data_.Erase(known->key);
    }
    dl::Log::Info(mainMissing ? "The save file " + path_ + " is missing; progress restored from the backup " + backupPath
                              : "Progress restored from the backup " + backupPath);
    // Put a good save file back in place now, so the backup is not the only copy.
    Save();
    return LoadOutcome::RestoredFromBackup;
}

// The tool's load: what Load would give, as long as no file has to be moved to get
// it. A missing save file beside a good backup is the state a stop during a restore
// leaves; starting empty there would turn the empty table into the next backup.
std::optional<SaveStore::LoadOutcome> SaveStore::LoadLeavingFilesInPlace(std::string& refused) {
    notSavingBecause_.clear();
    backupCurrentFile_ = true;
    data_.Clear();
    sums_ = ReadSaveChecksums(path_, fs_);
    SaveFileRead file = ReadCheckedSaveFile(path_, sums_, fs_);
    if (file.status == SaveFileRead::Status::Loaded) {
        data_ = std::move(file.table);
        return LoadOutcome::Loaded;
    }
    if (file.status != SaveFileRead::Status::Missing) {
        refused = "cannot read " + path_ + ": " + file.error;
        return std::nullopt;
    }
    const std::string backupPath = path_ + ".bak";
    SaveFileRead backup = ReadCheckedSaveFile(backupPath, sums_, fs_);
    switch (backup.status) {
        case SaveFileRead::Status::Missing:
            return LoadOutcome::NoFile;
        case SaveFileRead::Status::Loaded:
            return RestoreFromBackup(std::move(backup.table), true);
        case SaveFileRead::Status::Unreadable:
        case SaveFileRead::Status::Inaccessible:
            break;
    }
    refused = "cannot read " + backupPath + ", the backup of the missing " + path_ + ": " + backup.error;
    return std::nullopt;
}

// A value of the wrong type is a sign of damage the format cannot see (a flipped
// bit in a text): the file is kept aside as it is, each such value comes from the
// backup when the backup reads it, else it is dropped (its default), and the
// repaired table is written at once without making the suspect file the backup.
void SaveStore::RepairFromBackup(const std::vector<const KnownKey*>& bad) {
    for (const KnownKey* known : bad)
        dl::Log::Error("The save file " + path_ + " holds a value for \"" + known->key + "\" that is not " +
                       ValueKindName(known->kind));
    std::string keepError;
    std::string aside = KeepSaveFileCopyAside(path_, keepError, fs_);
    if (!aside.empty())
        dl::Log::Error("The save file " + path_ + " is suspect; a copy was kept as " + aside);
    else
        dl::Log::Error("The save file " + path_ + " is suspect and no copy could be kept aside (" + keepError + ")");

    const std::string backupPath = path_ + ".bak";
    SaveFileRead backup = ReadCheckedSaveFile(backupPath, sums_, fs_);
    for (const KnownKey* known : bad) {
        const SaveText* text = backup.status == SaveFileRead::Status::Loaded ? backup.table.Find(known->key) : nullptr;
        if (text && TextReadsAs(known->kind, **text)) {
            data_.Set(known->key, *text);
            dl::Log::Info("\"" + known->key + "\" taken from the backup " + backupPath);
        } else {
            data_.Erase(known->key);
            dl::Log::Info("\"" + known->key + "\" reads as its default: the backup has no readable value for it");
        }
    }
    backupCurrentFile_ = false;
    Save();
}

// A save that keeps failing (a full or read-only disk) is said once, and once
// more when saving works again, not at every store.
bool SaveStore::Save() {
    if (!CanSave()) {
        // Said once when the load stopped saving.
        lastSaveError_ = "not saving: " + notSavingBecause_;
        return false;
    }
    SaveFileWrite written = WriteSaveFileAtomically(path_, WriteSaveGraph(data_), sync_, backupCurrentFile_, fs_);
    if (!written.warning.empty() && written.warning != lastSaveWarning_)
        dl::Log::Error("Saving " + path_ + ": " + written.warning);
    lastSaveWarning_ = written.warning;
    if (!written.ok) {
        lastSaveError_ = written.error;
        if (failedSaves_++ == 0)
            dl::Log::Error("Cannot save progress to " + path_ + ": " + written.error +
                           "; the game keeps the values in memory and says so again only when saving works");
        return false;
    }
    if (failedSaves_ > 0)
        dl::Log::Info("Saving to " + path_ + " works again; the values held in memory are saved (" +
                      std::to_string(failedSaves_) + " save" + (failedSaves_ == 1 ? "" : "s") + " had failed)");
    failedSaves_ = 0;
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
