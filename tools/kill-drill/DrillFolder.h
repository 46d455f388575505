// The data folder a kill drill works in: what a restart loads from it, what a
// kill left behind, and the damage the drill does to it on purpose. Used by
// kill_drill.cpp only; every check loads as the game's next start would.
#pragma once
#include <optional>
#include <string>

namespace drill {

struct Leftovers {
    int temporary = 0;  // data.dat.tmp-* files
    int keptAside = 0;  // data.dat.corrupt-* files
};

class DrillFolder {
public:
    explicit DrillFolder(std::string folder);
    const std::string& SavePath() const { return save_; }

    Leftovers Count() const;
    void RemoveKeptAside();  // between rounds, so the folder stays small

    // Loads like the game's next start (recovery included) and answers "coins"
    // (none when the key is absent). `outcome` names how the load went.
    std::optional<int> LoadCoins(std::string& outcome) const;

    bool SaveFileExists() const;
    // data.dat and data.dat.bak that read whole by their format but not by their
    // checksum: a kill must never leave a good file that the game takes for damage.
    int GoodFilesReadAsDamaged() const;
    // Damage: data.dat cut short at a point picked from `seed`, as a torn write
    // leaves it (a new file renamed over it, so the backup is untouched); false
    // when there is no data.dat. A changed byte would not do: a digit turned into
    // another digit is a valid file no reader can tell from the real one.
    bool CutShort(unsigned seed) const;
    // data.dat rewritten (backup refreshed first, as a save does) with "cars"
    // holding text that is not an int array.
    bool BreakTheCarsValue() const;
    // Stores carcost 0 so the game stores 250 while it loads.
    bool ZeroTheCarCost() const;

private:
    std::string folder_, save_;
};

}  // namespace drill
