// The store as a component: one instance on its own surviving scene object,
// loaded from the platform's data folder on first use.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/save/LocalDataManager.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace {

TEST(LocalDataManager, FirstUseCreatesOneSurvivingStoreLoadedFromTheDataFolder) {
    ScratchFolder folder;
    const std::string previousFolder = dl::Platform::DataFolder();
    dl::Platform::SetDataFolder(folder.Path().string());
    WriteBytes(folder.File("data.dat"), StandardGraph({{"coins", "77"}}));
    {
        dl::World world;
        LocalDataManager& store = LocalDataManager::Instance();
        EXPECT_EQ(&LocalDataManager::Instance(), &store);
        EXPECT_EQ(store.Coins(), 77);
        EXPECT_EQ(store.FolderPath(), folder.Path().string());

        dl::SceneObject* object = world.Find("LocalDataManager");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetComponent<LocalDataManager>(), &store);
        EXPECT_TRUE(object->SurvivesSceneChange());
        int stores = 0;
        for (dl::SceneObject* o : world.Objects()) stores += o->GetComponent<LocalDataManager>() != nullptr;
        EXPECT_EQ(stores, 1);
        store.SetCoins(80);
    }
    {
        // A new world gets a new store, which reads what the last one wrote.
        dl::World world;
        EXPECT_EQ(LocalDataManager::Instance().Coins(), 80);
        EXPECT_NE(world.Find("LocalDataManager"), nullptr);
    }
    dl::Platform::SetDataFolder(previousFolder);
}

}  // namespace
