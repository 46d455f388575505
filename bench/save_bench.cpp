// Cost of the save store's whole-file write (every setter pays it) with and
// without flushing to disk, and of loading the file (with its scan for stale
// temporary files and its checksum check), for the game's own table of thirteen
// keys. Each write goes into the spare file (no file created or freed), reads the
// checksum list and the two current files, rewrites the list in place, then two
// links and three renames, so two copies exist at every instant.
// Targets (median): write with flush <= 2 ms; without flush < 100 us.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "game/save/ProgressRecord.h"

namespace {

class GameTable {
public:
    GameTable() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dl-save-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        dl::Log::SetEchoToStderr(false);
        record_ = std::make_unique<ProgressRecord>(SaveStore::PathInFolder(folder_));
        ProgressRecord& r = *record_;
        r.SetSyncWrites(false);
        r.SetCurrentCar(3);
        r.SetCurrentCarCost(750);
        r.SetCoins(1234);
        r.SetCurrentLevel(41);
        r.SetGDPRAsked(true);
        r.SetSoundOn(true);
        r.SetMusicOn(false);
        r.SetHapticOn(true);
        r.SetShadowsAndroidOn(false);
        for (int car : {0, 1, 4, 7, 9}) r.SetCarLevel(car, car % 6);
        r.SetRateMeClicked(false);
        r.SetRateMeAsked(2);
        r.SetRewardedShownLifetime(17);
        if (r.Data().Size() != 13) std::abort();
    }
    ~GameTable() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ProgressRecord& Record() { return *record_; }

private:
    std::string folder_;
    std::unique_ptr<ProgressRecord> record_;
};

void SaveWithoutSync(benchmark::State& state) {
    GameTable table;
    table.Record().SetSyncWrites(false);
    for (auto _ : state)
        if (!table.Record().Save()) state.SkipWithError("save failed");
}
BENCHMARK(SaveWithoutSync);

void SaveWithSync(benchmark::State& state) {
    GameTable table;
    table.Record().SetSyncWrites(true);
    for (auto _ : state)
        if (!table.Record().Save()) state.SkipWithError("save failed");
}
BENCHMARK(SaveWithSync)->Unit(benchmark::kMicrosecond);

void Load(benchmark::State& state) {
    GameTable table;
    ProgressRecord reader(table.Record().FilePath());
    for (auto _ : state) {
        if (reader.Load() != SaveStore::LoadOutcome::Loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(reader.Data().Size());
    }
}
BENCHMARK(Load);

}  // namespace
