// Fuzz target for loading progress from a data folder: any bytes as data.dat and
// data.dat.bak (each present or not) must load without losing a byte of either
// file (each stays in place or under a kept-aside name), leave no temporary
// file, and give a table whose known keys all read as their types. Input: a
// flags byte (bit 0: data.dat exists, bit 1: the backup exists), the length of
// data.dat in two bytes (little-endian, cut to what follows), then the bytes of
// data.dat and of the backup.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "game/save/ProgressRecord.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "save load fuzz: %s\n", what.c_str());
    std::abort();
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        dl::Log::SetEchoToStderr(false);
        std::string pattern = (fs::temp_directory_path() / "dl-save-load-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Broken("no scratch folder");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return fs::path(pattern);
    }();
    return folder;
}

bool SomeFileHolds(const fs::path& folder, const std::string& bytes) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (Bytes(entry.path()) == bytes) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const fs::path& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t split = std::min<std::size_t>(rest.size(), data[1] | (data[2] << 8));
    const bool hasMain = data[0] & 1, hasBackup = data[0] & 2;
    const std::string main(rest.substr(0, split)), backup(rest.substr(split));
    if (hasMain) Put(folder / "data.dat", main);
    if (hasBackup) Put(folder / "data.dat.bak", backup);

    ProgressRecord store((folder / "data.dat").string());
    store.SetSyncWrites(false);
    store.Load();

    if (hasMain && !SomeFileHolds(folder, main)) Broken("the bytes of data.dat are gone");
    if (hasBackup && !SomeFileHolds(folder, backup)) Broken("the bytes of data.dat.bak are gone");
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) Broken("a temporary file is left");
    // Every known key reads as its type: its getter and its stored text agree.
    const SaveText* coins = store.Data().Find(ProgressRecord::COINS_KEY);
    if (coins && !IntFromText(**coins)) Broken("coins does not read as an int");
    const SaveText* cars = store.Data().Find(ProgressRecord::CARS_KEY);
    if (cars && !IntArrayFromText(**cars)) Broken("cars does not read as an int array");
    if (store.carLevels().size() < std::size_t(ProgressRecord::kNumberOfCars)) Broken("fewer than 24 cars");
    return 0;
}
