// The drill's folder work, on the game's own save store so every load is the one
// the game does at start-up.
#include "tools/kill-drill/DrillFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "game/save/ProgressRecord.h"
#include "game/save/SaveFile.h"

namespace fs = std::filesystem;

namespace drill {

// save_ is built from the member folder_, as the parameter has been moved from by then; this
// relies on folder_ being declared before save_.
DrillFolder::DrillFolder(std::string folder) : folder_(std::move(folder)), save_(folder_ + "/data.dat") {
    dl::Log::SetEchoToStderr(false);
}

// rfind with position 0 can match only at the start, so it tests for a prefix without searching
// the rest of the name.
Leftovers DrillFolder::Count() const {
    Leftovers out;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("data.dat.tmp-", 0) == 0) ++out.temporary;
        if (name.rfind("data.dat.corrupt-", 0) == 0) ++out.keptAside;
    }
    return out;
}

void DrillFolder::RemoveKeptAside() {
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().rfind("data.dat.corrupt-", 0) == 0) fs::remove(entry.path());
}

// The drill compares `outcome` with "restored from the backup" and "repaired" to count those
// restarts, so a change to either text must be made there too.
std::optional<int> DrillFolder::LoadCoins(std::string& outcome) const {
    ProgressRecord record(save_);
    switch (record.Load()) {
        case SaveStore::LoadOutcome::NoFile: outcome = "no file"; break;
        case SaveStore::LoadOutcome::Loaded: outcome = "loaded"; break;
        case SaveStore::LoadOutcome::Repaired: outcome = "repaired"; break;
        case SaveStore::LoadOutcome::RestoredFromBackup: outcome = "restored from the backup"; break;
        case SaveStore::LoadOutcome::StartedEmpty: outcome = "started empty"; break;
        case SaveStore::LoadOutcome::NotReadable: outcome = "not readable"; break;
    }
    const SaveText* coins = record.Data().Find(ProgressRecord::COINS_KEY);
    if (!coins) return std::nullopt;
    return IntFromText(**coins);
}

bool DrillFolder::SaveFileExists() const { return fs::exists(save_); }

// Answers 0 to 2. A file counts only if it loads by format and then fails against the checksums,
// so one that is really damaged is not counted.
int DrillFolder::GoodFilesReadAsDamaged() const {
    const SaveChecksums sums = ReadSaveChecksums(save_);
    int count = 0;
    for (const std::string& name : {save_, save_ + ".bak"})
        if (ReadSaveFile(name).status == SaveFileRead::Status::Loaded &&
            ReadCheckedSaveFile(name, sums).status != SaveFileRead::Status::Loaded)
            ++count;
    return count;
}

bool DrillFolder::CutShort(unsigned seed) const {
    std::ifstream in(save_, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    // The remainder is always below the size, so at least one byte goes: 100 bytes and seed 250
    // leave 50. The file may end up empty; an already empty one was refused above, as it would
    // mean a division by zero.
    bytes.resize(seed % bytes.size());
    const std::string temp = folder_ + "/damaged";
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the rename.
    std::ofstream(temp, std::ios::binary) << bytes;
    fs::rename(temp, save_);
    return true;
}

// Only "cars" changes; the other keys, "coins" among them, are carried over, so the drill can
// still compare the coins after the damage. False when data.dat does not load, and the drill then
// runs the game on the folder as it is.
bool DrillFolder::BreakTheCarsValue() const {
    SaveFileRead read = ReadSaveFile(save_);
    if (read.status != SaveFileRead::Status::Loaded) return false;
    SaveStore store(save_);
    store.SetData(std::move(read.table));
    SaveTable table = store.Data();
    table.Set(ProgressRecord::CARS_KEY, MakeSaveText("{\"array\":[0,5,-1,\"x\"]}"));
    store.SetData(std::move(table));
    return store.Save();
}

bool DrillFolder::ZeroTheCarCost() const {
    SaveFileRead read = ReadSaveFile(save_);
    if (read.status != SaveFileRead::Status::Loaded) return false;
    SaveStore store(save_);
    store.SetData(std::move(read.table));
    return store.SaveIntToData(ProgressRecord::CAR_COST_KEY, 0);
}

}  // namespace drill
