// The save store: a table of text keys and text values holding everything the
// game remembers, mirrored in one file. Every store rewrites the whole file at
// once (atomically, see SaveFile.h); a failed write is logged and the table keeps
// the new value. LocalDataManager is this store on a scene object; the save tool,
// tests and benchmarks use it directly on a file path.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/SaveTable.h"

class SaveStore {
public:
    explicit SaveStore(std::string filePath);
    // The store of a data folder: the folder followed by FileName().
    static std::string PathInFolder(const std::string& folder) { return folder + FileName(); }

    static std::string FileName() { return "/data.dat"; }
    std::string FolderPath() const;
    const std::string& FilePath() const { return path_; }

    // On by default. Off skips the flushes to disk (benchmarks, throw-away stores):
    // the replacement stays atomic, only not durable across a power cut.
    void SetSyncWrites(bool sync) { sync_ = sync; }

    enum class LoadOutcome {
        NoFile,              // no save file: empty table
        Loaded,              // the save file
        RestoredFromBackup,  // the save file was unreadable and moved aside; the backup was good
        StartedEmpty,        // neither the file nor its backup could be read (both moved aside)
    };
    // Replaces the table with the file's. An unreadable file is never deleted: it is
    // renamed aside, the backup is tried next and, when that serves, the save file
    // is written again from it at once.
    LoadOutcome Load();
    // Writes the whole table; false (logged as an error) when the file could not be
    // replaced, which leaves the previous file whole.
    bool Save();
    const std::string& LastSaveError() const { return lastSaveError_; }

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
    bool Store(std::string_view key, SaveText text);

    std::string path_;
    bool sync_ = true;
    // False while the file on disk is known to be unreadable (it could not be moved
    // aside): writing then must not turn it into the backup.
    bool backupCurrentFile_ = true;
    SaveTable data_;
    std::string lastSaveError_;
};
