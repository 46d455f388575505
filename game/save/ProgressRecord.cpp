// The car array of the progress record and the draw of a locked car. Car
// indices are checked against the array before use, negative ones included.
#include "game/save/ProgressRecord.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Random.h"

ProgressRecord::ProgressRecord(std::string filePath, dl::FileSystem& fs) : SaveStore(std::move(filePath), fs) {
    // Declaring happens in the constructor so the types are in place before LocalDataManager calls
    // Load. The drift guide is an Int because it has a third state, -1 for never switched.
    for (const char* key : {CAR_KEY, CAR_COST_KEY, COINS_KEY, CURRENT_LEVEL_KEY, RATE_ME_ASKED_KEY, REWARDED_SHOWN_KEY,
                            DRIFT_GUIDE_KEY})
        DeclareKnownKey(key, ValueKind::Int);
    for (const char* key : {GDPR_ASKED_KEY, SOUND_ON_KEY, MUSIC_ON_KEY, HAPTIC_ON_KEY, SHADOWS_ANDROID_ON_KEY,
                            RATE_ME_CLICKED_KEY})
        DeclareKnownKey(key, ValueKind::Bool);
    DeclareKnownKey(CARS_KEY, ValueKind::IntArray);
}

const std::vector<int>& ProgressRecord::carLevels() const {
    const SaveText* text = Data().Find(CARS_KEY);
    SaveText source = text ? *text : nullptr;
    // Compares text objects, not contents. carsSource_ starts null, as source is when the key is
    // missing, so carsCached_ is what forces the first parse.
    if (carsCached_ && source == carsSource_) return cars_;

    // Serves both as the default for a missing key and as the padding: a stored 2,-1,0 becomes
    // those three followed by 21 times -1. An empty stored array still leaves car 0 owned.
    std::vector<int> levels(kNumberOfCars, -1);
    levels[0] = 0;
    std::vector<int> stored = GetArrayFromData(CARS_KEY, levels);
    if (stored.size() < levels.size())
        std::copy(stored.begin(), stored.end(), levels.begin());
    else
        levels = std::move(stored);
    cars_ = std::move(levels);
    carsSource_ = std::move(source);
    carsCached_ = true;
    return cars_;
}

int ProgressRecord::NumberOfCarsOpen() const {
    const auto& cars = carLevels();
    // A longer stored array is kept whole, so the count stops at kNumberOfCars; the padding
    // guarantees that many entries.
    return int(std::count_if(cars.begin(), cars.begin() + kNumberOfCars, [](int level) { return level >= 0; }));
}

bool ProgressRecord::AreThereCarLeftToOpen() const {
    const auto& cars = carLevels();
    return std::any_of(cars.begin(), cars.begin() + kNumberOfCars, [](int level) { return level < 0; });
}

int ProgressRecord::GetCarLevel(int carIndex) const {
    const auto& cars = carLevels();
    // A negative index is as wrong as one past the end: report it, never index with it.
    if (carIndex < 0 || std::size_t(carIndex) >= cars.size()) {
        dl::Log::Error("What car is this??");
        return 0;
    }
    return cars[carIndex];
}

void ProgressRecord::SetCarLevel(int carIndex, int level) {
    // Works on a copy, so the cache keeps matching its source text until the save replaces it.
    // Saving also writes any padding to the store.
    std::vector<int> cars = carLevels();
    if (carIndex < 0 || std::size_t(carIndex) >= cars.size()) {
        dl::Log::Error("What car is this??");
        return;
    }
    cars[carIndex] = level;
    SaveArrayToData(CARS_KEY, cars);
}

int ProgressRecord::GetRandomLockedCarIndex() const {
    const auto& cars = carLevels();
    int owned = NumberOfCarsOpen();
    // With 3 owned, at least 6 of the first 9 are locked; with 11 owned, at least 1 of 12. So
    // locked is empty only when all 24 are owned.
    int range = owned < 4 ? 9 : owned < 12 ? 12 : kNumberOfCars;
    std::vector<int> locked;
    for (int i = 0; i < range; ++i)
        if (cars[i] < 0) locked.push_back(i);
    if (locked.empty()) {
        dl::Log::Error("No locked cars left");
        return 0;
    }
    return locked[dl::Random::Range(0, int(locked.size()))];
}
