// Which car the game builds: a saved car index that is not one of the cars.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "tests/game/core/GameFixture.h"

namespace {
class CarChoiceTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string error;
        auto t = dl::TemplateLibrary::Parse("cars/Plain", R"({"name": "Plain", "tag": "carmain"})", "Plain.json", error);
        ASSERT_TRUE(t) << error;
        world->Templates().Add(std::move(t));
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
