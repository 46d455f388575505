// The save store: a table of text keys and text values holding everything the
// game remembers, mirrored in one file. Every store rewrites the whole file at
// once (atomically, see SaveFile.h); a failed write is logged and the table keeps
// the new value. Every file is checked against the checksum list beside it, so a
// changed bit reads as damage, not as other progress. Loading never loses a readable copy: it falls back from the file
// to its backup, and a file it may not read is left alone and not written over.
// LocalDataManager is this store on a scene object; the save tool, tests and
// benchmarks use it directly on a file path.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/SaveChecksums.h"
#include "engine/platform/FileSystem.h"
#include "game/save/SaveTable.h"
#include "game/save/ValueText.h"

class SaveStore {
public:
    explicit SaveStore(std::string filePath, dl::FileSystem& fs = dl::SystemFileSystem());
    // The store of a data folder: the folder followed by FileName().
    static std::string PathInFolder(const std::string& folder) { return folder + FileName(); }

    static std::string FileName() { return "/data.dat"; }
    std::string FolderPath() const;
    const std::string& FilePath() const { return path_; }

    // On by default. Off skips the flushes to disk (benchmarks, throw-away stores):
    // the replacement stays atomic, only not durable across a power cut.
    void SetSyncWrites(bool sync) { sync_ = sync; }

    // Keys whose texts must read as a type. A loaded file holding one that does
    // not is suspect (see Load).
    void DeclareKnownKey(std::string key, ValueKind kind) { knownKeys_.push_back({std::move(key), kind}); }

    enum class LoadOutcome {
        NoFile,              // neither the save file nor a backup: empty table
        Loaded,              // the save file
        Repaired,            // the save file, with known keys that did not read as their type
                             // taken from the backup or dropped (a copy of the file kept aside)
        RestoredFromBackup,  // the save file was missing or unreadable (moved aside); the backup was good
        StartedEmpty,        // neither the file nor its backup could be read (both moved aside)
        NotReadable,         // the system refused to read a save file (permission, I/O error):
                             // it is left as it is and this store does not save
    };
    // Replaces the table with the file's, after removing temporary files that
    // earlier runs left. An unreadable file is never deleted: it is renamed aside,
    // the backup is tried next and, when that serves, the save file is written
    // again from it at once.
    LoadOutcome Load();
    // Load for a tool that must leave the player's files where they are. The save
    // file when it reads; when it is missing, its backup restored exactly as Load
    // restores it (the save file is written again from it); neither file gives an
    // empty table (NoFile). Anything else is refused: nothing is moved or written,
    // the answer is empty and `refused` names the file and the reason.
    std::optional<LoadOutcome> LoadLeavingFilesInPlace(std::string& refused);
    // Writes the whole table; false when the file could not be replaced, which
    // leaves the previous file whole, or when saving is off. The first failure is
    // logged as an error, the next save that works again as a note.
    bool Save();
    const std::string& LastSaveError() const { return lastSaveError_; }
    // False after a load found a save file it may not read; then why.
    bool CanSave() const { return notSavingBecause_.empty(); }
    const std::string& NotSavingBecause() const { return notSavingBecause_; }

    const SaveTable& Data() const { return data_; }
    void SetData(SaveTable data) { data_ = std::move(data); }

    // A missing key, or a text that does not parse, answers the default; reading
    // never adds a key.
    int GetIntFromData(std::string_view key, int defaultValue) const;
    bool GetBoolFromData(std::string_view key, bool defaultValue) const;
    std::vector<int> GetArrayFromData(std::string_view key, const std::vector<int>& defaultArray = {}) const;

    // Each stores its text, traces it and saves; the result is Save()'s.
    bool SaveIntToData(std::string_view key, int value);
    bool SaveBoolToData(std::string_view key, bool value);
    bool SaveArrayToData(std::string_view key, const std::vector<int>& value);

    static std::string ArrayToString(const std::vector<int>& array);
    // Nothing when the text is not an object with an integer array "array".
    static std::optional<std::vector<int>> ArrayFromString(std::string_view json);

    // Forgets everything and saves a file with two empty arrays.
    bool ClearData();

private:
    struct KnownKey {
        std::string key;
        ValueKind kind;
    };
    bool Store(std::string_view key, SaveText text);
    std::vector<const KnownKey*> KeysNotReadingAsTheirType(const SaveTable& table) const;
    LoadOutcome LoadFromBackup(bool mainMissing);
    LoadOutcome RestoreFromBackup(SaveTable backup, bool mainMissing);
    void RepairFromBackup(const std::vector<const KnownKey*>& bad);
    bool MoveAside(const std::string& path, const std::string& why);
    void StopSaving(const std::string& path, const std::string& why);
    void ReadChecksums();

    std::string path_;
    dl::FileSystem& fs_;
    std::vector<KnownKey> knownKeys_;
    std::string notSavingBecause_;
    bool sync_ = true;
    // False while the file on disk is known to be unreadable (it could not be moved
    // aside): writing then must not turn it into the backup.
    bool backupCurrentFile_ = true;
    SaveTable data_;
    SaveChecksums sums_;  // the list beside the file, as the last load found it
    std::string lastSaveError_;
    std::string lastSaveWarning_;
    int failedSaves_ = 0;  // saves that failed since the last one that worked
};
