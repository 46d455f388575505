// Which car the game builds: a saved car index that is not one of the cars, a car
// whose template cannot be built, and the end of the run when not even the first
// car can be built.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/platform/RunControl.h"
#include "tests/game/core/GameFixture.h"

namespace {
class CarChoiceTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        dl::RunControl::Reset();
        std::string error;
        auto t = dl::TemplateLibrary::Parse("cars/Plain", R"({"name": "Plain", "tag": "carmain"})", "Plain.json", error);
        ASSERT_TRUE(t) << error;
        world->Templates().Add(std::move(t));
    }
    void TearDown() override {
        dl::RunControl::Reset();
        GameFixture::TearDown();
    }
    void PlaceStartMarker() {
        dl::SceneObject* spot = world->CreateObject("start");
        spot->SetTag("carmain");
    }
};
}  // namespace

TEST_F(CarChoiceTest, ASavedCarThatIsNoneOfTheCarsFallsBackToTheFirstOwnedOne) {
    game->carTemplates.assign(24, {"cars/Plain"});
    LocalDataManager& store = LocalDataManager::Instance();
    struct Case {
        int stored;
        int firstOwned;  // -1: leave the defaults (only car 0 owned)
        int expected;
        bool logged;
    } cases[] = {
        {3, -1, 3, false}, {23, -1, 23, false}, {24, -1, 0, true},
        {30, -1, 0, true}, {-1, -1, 0, true},   {30, 5, 5, true},
    };
    for (const Case& c : cases) {
        store.ClearData();
        if (c.firstOwned >= 0) {
            store.SetCarOpen(0, false);
            store.SetCarOpen(c.firstOwned, true);
        }
        store.SetCurrentCar(c.stored);
        errors.clear();
        EXPECT_EQ(game->PlayableCarIndex(store.CurrentCar()), c.expected) << c.stored;
        EXPECT_EQ(!errors.empty(), c.logged) << c.stored;
        EXPECT_EQ(store.CurrentCar(), c.stored) << "the save keeps its value until a car is picked";
    }
}

TEST_F(CarChoiceTest, ACarThatCannotBeBuiltGivesWayToTheFirstCar) {
    game->carTemplates = {{"cars/Plain"}, {"cars/NoSuchCar"}};
    game->currentCarIndex = 1;
    PlaceStartMarker();
    game->ChangeTheCar();
    ASSERT_TRUE(game->currentCar);
    EXPECT_EQ(game->currentCarIndex, 0);
    EXPECT_EQ(ErrorCount("car 1 cannot be loaded; the first car is driven instead"), 1);
    EXPECT_FALSE(dl::RunControl::Failed());

    // A reset after a crash builds the same working car.
    game->ResetTheCar();
    Step();
    EXPECT_TRUE(game->currentCar);
    EXPECT_FALSE(dl::RunControl::Failed());
}

TEST_F(CarChoiceTest, WithoutAFirstCarTheRunEndsNamingTheFile) {
    game->carTemplates = {{"cars/Broken"}, {"cars/Plain"}};
    game->currentCarIndex = 1;
    // Car 1 builds: the broken first car is not needed yet.
    PlaceStartMarker();
    game->ChangeTheCar();
    EXPECT_TRUE(game->currentCar);
    EXPECT_FALSE(dl::RunControl::Failed());

    game->currentCarIndex = 0;
    world->Destroy(game->currentCar.Get());
    Step();
    PlaceStartMarker();
    game->ChangeTheCar();
    EXPECT_FALSE(game->currentCar);
    ASSERT_TRUE(dl::RunControl::Failed());
    EXPECT_NE(dl::RunControl::ExitCode(), 0);
    EXPECT_NE(dl::RunControl::Reason().find("cars/Broken.json"), std::string::npos) << dl::RunControl::Reason();
}
