// The game's save store as a component: the one ProgressRecord of the data
// folder, on its own scene object "LocalDataManager" that survives scene changes.
// Created on the first call of Instance(), which loads the save file; every part
// of the game reads and writes progress through LocalDataManager::Instance().
#pragma once
#include "engine/core/Component.h"
#include "game/save/ProgressRecord.h"

class LocalDataManager : public dl::Component, public ProgressRecord {
public:
    // Needs a current dl::World. The data folder is dl::Platform::DataFolder() as it
    // is when the store is created.
    static LocalDataManager& Instance();

    LocalDataManager();
    void Wake() override { EnsureLoaded(); }

private:
    void EnsureLoaded();
    bool loaded_ = false;
};
