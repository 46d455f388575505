// The typed view of the save store: each piece of progress and each setting is a
// getter with its default and a setter that saves at once, plus the car array
// (ownership and upgrade level per car model). LocalDataManager is this record on
// a scene object; every other part of the game goes through it.
#pragma once
#include <vector>

#include "game/save/SaveStore.h"

class ProgressRecord : public SaveStore {
public:
    // Declares every key below with its type, so a loaded value that does not read
    // as that type is caught (see SaveStore::Load).
    explicit ProgressRecord(std::string filePath, dl::FileSystem& fs = dl::SystemFileSystem());

    static constexpr const char* CAR_KEY = "car";
    static constexpr const char* CAR_COST_KEY = "carcost";
    static constexpr const char* COINS_KEY = "coins";
    static constexpr const char* CURRENT_LEVEL_KEY = "currentlevel";
    static constexpr const char* GDPR_ASKED_KEY = "gdpr_asked";
    static constexpr const char* SOUND_ON_KEY = "sound_on";
    static constexpr const char* MUSIC_ON_KEY = "music_on";
    static constexpr const char* HAPTIC_ON_KEY = "haptic_on";
    static constexpr const char* SHADOWS_ANDROID_ON_KEY = "shadowsandroid_on";
    static constexpr const char* CARS_KEY = "cars";
    static constexpr const char* RATE_ME_CLICKED_KEY = "ratemeclicked";
    static constexpr const char* RATE_ME_ASKED_KEY = "ratemeasked";
    static constexpr const char* REWARDED_SHOWN_KEY = "rewardedshown";
    static constexpr const char* DRIFT_GUIDE_KEY = "driftguide";
    // Until this many levels are won the drift guide is on unless switched off.
    static constexpr int kDriftGuideLevels = 10;

    static constexpr int kNumberOfCars = 24;

    int CurrentCar() const { return GetIntFromData(CAR_KEY, 0); }
    void SetCurrentCar(int value) { SaveIntToData(CAR_KEY, value); }
    int CurrentCarCost() const { return GetIntFromData(CAR_COST_KEY, 250); }
    void SetCurrentCarCost(int value) { SaveIntToData(CAR_COST_KEY, value); }
    int Coins() const { return GetIntFromData(COINS_KEY, 0); }
    void SetCoins(int value) { SaveIntToData(COINS_KEY, value); }
    // -1: the tutorial is due; 0 is the first level.
    int CurrentLevel() const { return GetIntFromData(CURRENT_LEVEL_KEY, -1); }
    void SetCurrentLevel(int value) { SaveIntToData(CURRENT_LEVEL_KEY, value); }
    bool GDPRAsked() const { return GetBoolFromData(GDPR_ASKED_KEY, false); }
    void SetGDPRAsked(bool value) { SaveBoolToData(GDPR_ASKED_KEY, value); }
    bool SoundOn() const { return GetBoolFromData(SOUND_ON_KEY, true); }
    void SetSoundOn(bool value) { SaveBoolToData(SOUND_ON_KEY, value); }
    bool MusicOn() const { return GetBoolFromData(MUSIC_ON_KEY, true); }
    void SetMusicOn(bool value) { SaveBoolToData(MUSIC_ON_KEY, value); }
    bool HapticOn() const { return GetBoolFromData(HAPTIC_ON_KEY, true); }
    void SetHapticOn(bool value) { SaveBoolToData(HAPTIC_ON_KEY, value); }
    bool ShadowsAndroidOn() const { return GetBoolFromData(SHADOWS_ANDROID_ON_KEY, false); }
    void SetShadowsAndroidOn(bool value) { SaveBoolToData(SHADOWS_ANDROID_ON_KEY, value); }
    bool RateMeClicked() const { return GetBoolFromData(RATE_ME_CLICKED_KEY, false); }
    void SetRateMeClicked(bool value) { SaveBoolToData(RATE_ME_CLICKED_KEY, value); }
    int RateMeAsked() const { return GetIntFromData(RATE_ME_ASKED_KEY, 0); }
    void SetRateMeAsked(int value) { SaveIntToData(RATE_ME_ASKED_KEY, value); }
    // The drift guide: switched on (1) or off (0) by the player, or, never switched
    // (-1, the default), on until the tenth level is won.
    bool DriftGuideOn() const {
        const int chosen = GetIntFromData(DRIFT_GUIDE_KEY, -1);
        return chosen < 0 ? CurrentLevel() < kDriftGuideLevels : chosen != 0;
    }
    void SetDriftGuideOn(bool value) { SaveIntToData(DRIFT_GUIDE_KEY, value ? 1 : 0); }
    int RewardedShownLifetime() const { return GetIntFromData(REWARDED_SHOWN_KEY, 0); }
    void SetRewardedShownLifetime(int value) { SaveIntToData(REWARDED_SHOWN_KEY, value); }

    // At least 24 entries (a shorter stored array is padded with locked cars, in
    // memory only); -1 locked, 0..5 owned at that upgrade level.
    const std::vector<int>& carLevels() const;
    int NumberOfCars() const { return kNumberOfCars; }
    int NumberOfCarsOpen() const;
    bool AreThereCarLeftToOpen() const;

    bool IsCarOpen(int carIndex) const { return GetCarLevel(carIndex) >= 0; }
    // Outside the array: logs "What car is this??" and answers 0.
    int GetCarLevel(int carIndex) const;
    // Outside the array: logs "What car is this??" and changes nothing.
    void SetCarLevel(int carIndex, int level);
    // Opening sets the upgrade level to 0, closing to -1.
    void SetCarOpen(int carIndex, bool open) { SetCarLevel(carIndex, open ? 0 : -1); }
    // A uniformly drawn locked car from the tier the owned count allows: the first
    // 9 models below 4 owned, the first 12 below 12 owned, else all 24. With none
    // locked: logs "No locked cars left" and answers 0.
    int GetRandomLockedCarIndex() const;

private:
    // The cache is tied to the text object it was parsed from: any store under
    // "cars", a load or a clear replaces that object and so refreshes the cache.
    mutable std::vector<int> cars_;
    mutable SaveText carsSource_;
    mutable bool carsCached_ = false;
};
