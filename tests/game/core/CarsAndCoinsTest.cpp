// Cars and coins: purchases and prices, the car put back after a crash, preview
// cars, and the price read at loading.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/platform/Random.h"
#include "tests/game/core/GameFixture.h"

namespace {
// Builds on the shared game world by adding one plain car template, listed three times, so that
// cars 0, 1 and 2 can all be built and differ by index alone.
class CarsAndCoinsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string error;
        auto t = dl::TemplateLibrary::Parse("cars/Plain", R"({"name": "Plain", "tag": "carmain"})", "Plain.json", error);
        ASSERT_TRUE(t) << error;
        world->Templates().Add(std::move(t));
        game->carTemplates = {{"cars/Plain"}, {"cars/Plain"}, {"cars/Plain"}};
    }
};
}  // namespace

TEST_F(CarsAndCoinsTest, PricesRiseBy250UpTo1000AndStayThere) {
    // A fixed seed makes random draws repeat from run to run. The test does not depend on which
    // car is drawn: it compares the index with 0 and looks up that car's level.
    dl::Random::Seed(3);
    LocalDataManager& store = LocalDataManager::Instance();
    game->coins = 1000;
    // The rows run in order against one store, so the price and the open cars carry over while the
    // coins are set anew. Row 1 pays 250 out of 1000, which leaves 750 and raises the price to
    // 500; row 4 pays 750 out of 5000 and reaches 1000, where the price stays.
    struct Step {
        int coinsBefore, coinsAfter, costAfter, carsOpen;
        bool bought;
    } steps[] = {
        {1000, 750, 500, 2, true},
        {750, 250, 750, 3, true},
        {250, 250, 750, 3, false},  // not enough: nothing changes
        {5000, 4250, 1000, 4, true},
        {4250, 3250, 1000, 5, true},
        {3250, 2250, 1000, 6, true},
    };
    for (const Step& s : steps) {
        game->coins = s.coinsBefore;
        const int index = game->PurchaseCar();
        // Index 0 means that nothing was bought. It cannot be mistaken for a purchase, since car 0
        // is owned from the start.
        EXPECT_EQ(index != 0, s.bought) << s.coinsBefore;
        EXPECT_EQ(game->coins, s.coinsAfter);
        EXPECT_EQ(game->carCost, s.costAfter);
        EXPECT_EQ(store.CurrentCarCost(), s.costAfter);
        EXPECT_EQ(store.NumberOfCarsOpen(), s.carsOpen);
        // A row writes its coins to the game object and not to the store, so the stored amount is
        // compared just where a purchase should have saved it.
        if (s.bought) {
            EXPECT_EQ(store.Coins(), s.coinsAfter);
            EXPECT_EQ(store.GetCarLevel(index), 0);
        }
    }
}

TEST_F(CarsAndCoinsTest, NextCarPriceFollowsTheOwnedCars) {
    EXPECT_EQ(GameData::GetNextCarPrice(), 500) << "one car owned: price index 2";
    // Cars 1 to 5 join car 0, which makes six owned; the price must still be the top one of 1000.
    for (int i = 1; i < 6; ++i) LocalDataManager::Instance().SetCarOpen(i, true);
    EXPECT_EQ(GameData::GetNextCarPrice(), 1000);
}

TEST_F(CarsAndCoinsTest, ResetTheCarWithoutACarDoesNothingNotEvenTheHealth) {
    // A value other than the 1.0 a real reset gives, so an unwanted refill would show.
    game->carHealth = 0.25f;
    game->ResetTheCar();
    EXPECT_EQ(game->carHealth, 0.25f);
}

TEST_F(CarsAndCoinsTest, ResetPutsANewCarOnTheStartMarker) {
    dl::SceneObject* marker = world->CreateObject("start");
    marker->SetTag("carmain");
    marker->transform.SetPosition({3, 0, 9});
    // The marker is destroyed during the test. A Ref turns false then, where the raw pointer would
    // dangle.
    dl::Ref<dl::SceneObject> markerRef(marker);
    game->CreateTheCar();
    Step();
    ASSERT_TRUE(game->currentCar);
    dl::Ref<dl::SceneObject> first = game->currentCar;
    EXPECT_FALSE(markerRef) << "the marker made way for the car";
    // Far from the start and without health, as after a crash. The marker is already gone, so the
    // reset has to find {3, 0, 9} from what the game kept of it.
    game->currentCar->transform.SetPosition({50, 0, 50});
    game->carHealth = 0;
    game->ResetTheCar();
    Step();
    EXPECT_FALSE(first);
    ASSERT_TRUE(game->currentCar);
    EXPECT_EQ(game->carHealth, 1.0f);
    EXPECT_NEAR(game->currentCar->transform.Position().x, 3, 1e-4);
    EXPECT_NEAR(game->currentCar->transform.Position().z, 9, 1e-4);
}

TEST_F(CarsAndCoinsTest, PreviewCarsStandApartUntaggedAndOnlyForKnownModels) {
    dl::SceneObject* holder = world->CreateObject("PreviewCars");
    game->previewCarsObject = holder;
    // Both ends of the range count: 0 to 2 gives three cars, at x = 0, 30 and 60.
    game->PreloadGarageCars(0, 2);
    ASSERT_EQ(game->previewCarObjects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        dl::SceneObject* car = game->previewCarObjects[i].Get();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->Tag(), "Untagged");
        EXPECT_EQ(car->Parent(), holder);
        EXPECT_NEAR(car->transform.Position().x, 30.0f * i, 1e-4);
    }
    EXPECT_EQ(game->GetPreviewCar(1), game->previewCarObjects[1].Get());
    EXPECT_EQ(game->GetPreviewCar(3), nullptr) << "an index equal to the number of templates";
    // The template carries this tag, so a preview that kept it would be found in place of the
    // start marker or the driven car.
    EXPECT_EQ(world->FindWithTag("carmain"), nullptr);
}
