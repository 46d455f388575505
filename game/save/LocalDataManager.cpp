// The store component and its one instance, found again through a handle so a
// store whose world is gone is never used.
#include "game/save/LocalDataManager.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace {
// A handle, not a pointer: when the world that held the store is gone the next
// Instance() builds a new one.
dl::Ref<LocalDataManager> mInstance;
}  // namespace

LocalDataManager::LocalDataManager() : ProgressRecord(SaveStore::PathInFolder(dl::Platform::DataFolder())) {}

LocalDataManager& LocalDataManager::Instance() {
    if (LocalDataManager* store = mInstance.Get()) return *store;
    dl::SceneObject* object = dl::World::Current().CreateObject("LocalDataManager");
    object->SetSurvivesSceneChange(true);
    LocalDataManager* store = object->AddComponent<LocalDataManager>();
    // Wake already loaded it when the object is live; this covers a world that is
    // still being built.
    store->EnsureLoaded();
    mInstance = store;
    return *store;
}

void LocalDataManager::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    Load();
}
