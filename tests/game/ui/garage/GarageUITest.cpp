// The garage screen's behaviour: showing and hiding it, choosing the car on the stand,
// the buying roulette (its waits, its result, its cancellation), the coins video, the
// price and the monster-car note, and the labels that follow the selection.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/ui/garage/GarageLayout.h"
#include "tests/game/ui/garage/GarageFixture.h"

namespace {

using Garage = GarageFixture;

// Plays the garage through the fixture: give the player cars and coins, show the screen, call a
// GarageUI method, step frames, then compare the scene with the game data and the save. A
// selection is checked in several places at once, since the stand, the labels, GameData and
// LocalDataManager must agree, except that a locked car is never stored. Buying takes time, so
// those tests step past the roulette's length, or stop inside it to hide the screen or tap again.
// The parameterised suites run one body over a table of cases, with the expected outcome held in
// the case itself.
constexpr float kRouletteSeconds = 0.2f * (1 - 0.43046721f) / (1 - 0.9f);  // eight waits, each 0.9 of the last

TEST_F(Garage, ShowingPutsTheCameraAtTheMarkerTheSelectedCarOnTheStandAndLockedCarsBlack) {
    Own({0, 2}, 0);
    game->currentCarIndex = 2;
    // The current car is set before showing, because showing is what puts that car on the stand.
    Show();
    EXPECT_TRUE(follow->isGarageCamera);
    EXPECT_TRUE(previews->ActiveSelf());
    const dl::Vec3 at = mainCamera->GetTransform().Position();
    EXPECT_NEAR(at.z, marker->transform.LocalPosition().z, 1e-3f);
    EXPECT_NEAR(at.y, 3.4f, 1e-3f);
    EXPECT_EQ(Preview(2)->Parent(), stand);
    EXPECT_EQ(garage->theButtons.size(), 24u);
    ASSERT_EQ(garage->carPreviewScripts.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(garage->carPreviewScripts[i]->carIndex, i) << "buttons in car-index order";
        // Cars 0 and 2 are owned, so the other 22 must be black.
        EXPECT_EQ(ShownBlack(i), i != 0 && i != 2) << "car " << i;
    }
    // Labels of the selection.
    Step(2);
    EXPECT_EQ(LevelShown(), "stars 0");
    EXPECT_FALSE(root->FindChild("StandArea/LockIcon")->ActiveSelf());
    EXPECT_EQ(root->FindChild("ActionRow/BuyButton/Price/PriceText")->GetComponent<dl::Text>()->GetText(), "250");
}

// One selection and the state expected after it. The stored car and the upgrade status are
// separate fields because a locked choice goes on the stand with status -1 while the save keeps
// the earlier car.
struct SelectCase {
    const char* name;
    int onStand;    // selected before
    int select;
    int storedAfter;     // CurrentCar in the save
    int statusAfter;     // currentCarUpgradeStatus
    const char* levelShown;  // "CAR LOCKED", or how many of the five stars are filled
    bool lockShown;
};

class GarageSelect : public GarageFixture, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(GarageSelect, MovesTheCarsAndStoresOnlyAnOwnedChoice) {
    const SelectCase& c = GetParam();
    Own({0, 3});
    LocalDataManager::Instance().SetCarLevel(3, 4);
    // The save and the running game start out on the same car, so a difference afterwards can only
    // come from the selection.
    LocalDataManager::Instance().SetCurrentCar(c.onStand);
    game->currentCarIndex = c.onStand;
    Show();
    garage->SelectCarPreview(c.select);
    Step(2);
    EXPECT_EQ(Preview(c.select)->Parent(), stand);
    EXPECT_EQ(Preview(c.select)->transform.LocalPosition(), (dl::Vec3{0, 0, 0}));
    // When the car already on the stand is chosen again, no car leaves it. Otherwise the old one
    // must go back under the previews, at its parking place 50 units along x.
    if (c.onStand != c.select) {
        EXPECT_EQ(Preview(c.onStand)->Parent(), previews);
        EXPECT_EQ(Preview(c.onStand)->transform.LocalPosition(), (dl::Vec3{50, 0, 0}));
    }
    EXPECT_EQ(game->currentCarIndex, c.select);
    EXPECT_EQ(LocalDataManager::Instance().CurrentCar(), c.storedAfter);
    EXPECT_EQ(game->currentCarUpgradeStatus, c.statusAfter);
    EXPECT_EQ(LevelShown(), c.levelShown);
    EXPECT_EQ(root->FindChild("StandArea/LockIcon")->ActiveSelf(), c.lockShown);
    // Being black and being under the lock go together: both are expected for car 7 and neither
    // for car 3.
    EXPECT_EQ(ShownBlack(c.select), c.lockShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageSelect, ::testing::Values(
    SelectCase{"TheCarOnTheStandAgain", 3, 3, 3, 4, "stars 4", false},
    SelectCase{"AnotherOwnedCar", 0, 3, 3, 4, "stars 4", false},
    SelectCase{"ALockedCar", 3, 7, 3, -1, "CAR LOCKED", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Garage, ALockedCarIsBlackToItsWheelHubsAndGetsItsOwnColoursBackWhenBought) {
    Own({0});
    // An ordinary car (chrome rims) and a monster car (coloured hubs).
    const int cars[] = {1, 12};
    // Indexed by car, then renderer, then material slot. It is filled before Show blackens the
    // locked cars, and it holds the shared pointers themselves, so the final comparison asks for
    // the very same material objects and not just equal colours.
    std::vector<std::vector<std::vector<std::shared_ptr<dl::Material>>>> before;
    for (int car : cars) {
        std::vector<dl::MeshRenderer*> renderers;
        // Inactive renderers are included here and in the last pass, so that both lists cover the
        // same parts in the same order.
        Preview(car)->GetComponentsInChildren(renderers, true);
        before.emplace_back();
        for (dl::MeshRenderer* r : renderers) before.back().push_back(r->SharedMaterials());
    }
    Show();
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("car " + std::to_string(cars[k]));
        std::vector<dl::MeshRenderer*> renderers;
        Preview(cars[k])->GetComponentsInChildren(renderers);  // what is drawn
        int parts = 0;
        for (dl::MeshRenderer* r : renderers)
            for (const auto& m : r->SharedMaterials()) {
                ++parts;
                EXPECT_EQ(m->GetMainColor(), (dl::Color{0, 0, 0, 1})) << r->Object().Name() << " is not black";
            }
        // Without a minimum count, a car with no active renderers would pass the colour check
        // above unseen.
        EXPECT_GT(parts, 8) << "body, wheels and hubs";
        Preview(cars[k])->GetComponent<CarController3>()->SetOriginalColors();
        Step();  // the black copy of the body goes at the frame's end
        renderers.clear();
        Preview(cars[k])->GetComponentsInChildren(renderers, true);
        // An equal count shows that the black body copy is gone; a leftover renderer would also
        // shift the pairs compared below.
        ASSERT_EQ(renderers.size(), before[k].size());
        for (std::size_t i = 0; i < renderers.size(); ++i)
            EXPECT_EQ(renderers[i]->SharedMaterials(), before[k][i]) << renderers[i]->Object().Name();
    }
}

TEST_F(Garage, ASelectionOutsideTheCarsIsRefusedAndChangesNothing) {
    Own({0});
    Show();
    // One below the first index, one past the last (valid cars are 0 to 23) and one far outside.
    for (int bad : {-1, 24, 1000}) {
        garage->SelectCarPreview(bad);
        EXPECT_EQ(game->currentCarIndex, 0) << bad;
        EXPECT_EQ(Preview(0)->Parent(), stand) << bad;
    }
}

struct LeaveCase {
    const char* name;
    int select;
    int expectModel;
};

class GarageLeave : public GarageFixture, public ::testing::WithParamInterface<LeaveCase> {};

// Car 5 is chosen first, so it is the stored car. Choosing 9 afterwards shows a locked car without
// storing it, and hiding must then bring the game, the save and the driven model back to 5.
TEST_P(GarageLeave, LeavingDrivesTheLastOwnedChoice) {
    Own({0, 5});
    Show();
    garage->SelectCarPreview(5);
    garage->SelectCarPreview(GetParam().select);
    Hide();
    Step();
    EXPECT_EQ(game->currentCarIndex, GetParam().expectModel);
    EXPECT_EQ(LocalDataManager::Instance().CurrentCar(), GetParam().expectModel);
    EXPECT_EQ(DrivingModel(), GetParam().expectModel);
    EXPECT_EQ(game->currentCarUpgradeStatus, 0);
    EXPECT_FALSE(follow->isGarageCamera);
    EXPECT_FALSE(previews->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageLeave, ::testing::Values(
    LeaveCase{"WithAnOwnedCar", 5, 5}, LeaveCase{"WithALockedCarTheStoredOneComesBack", 9, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The starting cars and coins, and whether a purchase should follow; the price is 250 in every
// case.
struct BuyCase {
    const char* name;
    std::vector<int> owned;
    int coins;
    bool buys;
};

class GarageBuy : public GarageFixture, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(GarageBuy, TheBuyButtonRunsTheRouletteOnlyWhenACarCanBeBought) {
    const BuyCase& c = GetParam();
    Own(c.owned, c.coins, 250);
    Show();
    const int before = OwnedCount();
    garage->UnlockRandomCar();
    EXPECT_EQ(garage->RouletteRunning(), c.buys);
    // 90 frames are 1.5 seconds, longer than the roulette's 1.14, so a purchase that was going to
    // happen has happened by now.
    Step(90);
    EXPECT_EQ(OwnedCount(), before + (c.buys ? 1 : 0));
    EXPECT_EQ(game->coins, c.coins - (c.buys ? 250 : 0));
    // The save must hold the same coins as the running game, whether or not something was bought.
    EXPECT_EQ(LocalDataManager::Instance().Coins(), game->coins);
}

// Every index from 0 to 23, which leaves the roulette no locked car to pick however many coins
// there are.
std::vector<int> AllCars() {
    std::vector<int> all;
    for (int i = 0; i < 24; ++i) all.push_back(i);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageBuy, ::testing::Values(
    BuyCase{"OneCoinShort", {0}, 249, false},
    BuyCase{"ExactlyThePrice", {0}, 250, true},
    BuyCase{"NothingLeftToBuy", AllCars(), 5000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Garage, TheRouletteHighlightsLockedCarsThenBuysAboutASecondLater) {
    Own({0}, 250);
    Show();
    garage->UnlockRandomCar();
    std::set<int> highlighted;
    float t = 0;
    // The eight waits add up to 0.2 * 0.5695 / 0.1, about 1.139 seconds. Stopping 0.02 short gives
    // 68 steps, and the last check is made after 67 of them, at 1.117 seconds, while the eighth
    // wait is still running.
    while (t < kRouletteSeconds - 0.02f) {
        for (int i = 0; i < 24; ++i)
            if (ButtonAlpha(i) == 0.5f) highlighted.insert(i);
        // Counted afresh each frame, because the set above gathers highlights over the whole run
        // and cannot show two at once.
        int half = 0;
        for (int i = 0; i < 24; ++i) half += ButtonAlpha(i) == 0.5f;
        EXPECT_EQ(half, 1) << "one button highlighted at a time, at " << t;
        EXPECT_EQ(OwnedCount(), 1) << "nothing bought before the eighth wait ends, at " << t;
        Step();
        t += 1.0f / 60.0f;
    }
    for (int i : highlighted) EXPECT_TRUE(i >= 1 && i <= 8) << "only locked cars among the first nine: " << i;
    // Four more frames make 72, or 1.2 seconds, which is just past the end of the eighth wait.
    Step(4);
    EXPECT_EQ(OwnedCount(), 2);
    EXPECT_FALSE(garage->RouletteRunning());
    for (int i = 0; i < 24; ++i) EXPECT_EQ(ButtonAlpha(i), 1.0f) << i;
    // The car won becomes the current car, so its index tells which one the roulette bought.
    const int bought = game->currentCarIndex;
    EXPECT_TRUE(bought >= 1 && bought <= 8);
    EXPECT_TRUE(LocalDataManager::Instance().IsCarOpen(bought));
    EXPECT_EQ(Preview(bought)->Parent(), stand);
    EXPECT_FALSE(ShownBlack(bought));
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(game->carCost, 500);
    // It ends on the reveal of the car won, named over the stand for a moment.
    dl::SceneObject* reveal = root->FindChild("StandArea/NewCar");
    EXPECT_TRUE(reveal->ActiveSelf());
    EXPECT_EQ(reveal->FindChild("Text")->GetComponent<dl::Text>()->GetText(), GarageUI::RevealText(bought));
    EXPECT_TRUE(root->GetComponent<GarageLayout>()->InView(bought)) << "its button in view";
    // The reveal's length in frames, plus two to spare for rounding and for the frames already
    // begun.
    Step(static_cast<int>(garage->revealSeconds * 60) + 2);
    EXPECT_FALSE(reveal->ActiveSelf()) << "and goes";
    Step();
    EXPECT_EQ(root->FindChild("ActionRow/BuyButton/Price/PriceText")->GetComponent<dl::Text>()->GetText(), "500");
    EXPECT_EQ(LocalDataManager::Instance().CurrentCar(), bought);
}

TEST_F(Garage, HidingTheGarageDuringTheRouletteBuysNothing) {
    Own({0}, 600);
    Show();
    garage->UnlockRandomCar();
    // Half a second in, well before the purchase at about 1.14 seconds.
    Step(30);
    Hide();
    // Two more seconds with the garage hidden, so a roulette that had survived the hiding would
    // have ended and bought by now.
    Step(120);
    EXPECT_EQ(OwnedCount(), 1);
    EXPECT_EQ(game->coins, 600);
    EXPECT_EQ(LocalDataManager::Instance().Coins(), 600);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(ButtonAlpha(i), 1.0f) << "no highlight left behind on " << i;
    Show();
    EXPECT_FALSE(garage->RouletteRunning());
    garage->UnlockRandomCar();
    Step(90);
    EXPECT_EQ(OwnedCount(), 2) << "the next visit buys as usual";
}

TEST_F(Garage, ASecondTapDuringTheRouletteBuysOnlyOneCar) {
    // 1000 coins would pay for a car at 250 and another at 500, so a lack of money cannot be what
    // stops the second purchase.
    Own({0}, 1000);
    Show();
    garage->UnlockRandomCar();
    Step(20);
    garage->UnlockRandomCar();
    // Long enough for a roulette started by the second tap to finish too, so a second car would
    // show up in the count.
    Step(120);
    EXPECT_EQ(OwnedCount(), 2);
    EXPECT_EQ(game->coins, 750);
}

TEST_F(Garage, ThePriceRisesBy250To1000AndStaysAndTheMonsterNoteGoesAfterEleven) {
    // Ten cars are owned, leaving only 10 and 11 of the first twelve, so the first two purchases
    // must take those.
    Own({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 100000, 250);
    Show();
    dl::SceneObject* note = root->FindChild("StandArea/MonsterNote");
    const dl::Text* price = root->FindChild("ActionRow/BuyButton/Price/PriceText")->GetComponent<dl::Text>();
    const int expected[] = {500, 750, 1000, 1000, 1000};
    for (int k = 0; k < 5; ++k) {
        // Checked before each purchase, with 10, 11, 12, 13 and 14 cars owned: the note shows for
        // the first two rounds and is gone from the third.
        EXPECT_EQ(note->ActiveSelf(), OwnedCount() <= 11) << OwnedCount() << " owned";
        garage->UnlockRandomCar();
        Step(80);
        EXPECT_EQ(game->carCost, expected[k]);
        EXPECT_EQ(price->GetText(), std::to_string(expected[k]));
        // Holds after the first two purchases, which bring the count to 11 and 12; later ones may
        // win any car left.
        if (OwnedCount() <= 12) EXPECT_LT(game->currentCarIndex, 12) << "the first twelve until twelve are owned";
    }
    EXPECT_EQ(OwnedCount(), 15);
    EXPECT_FALSE(note->ActiveSelf());
    // The prices paid run one step behind the expected list, which holds the price after each
    // purchase: 250 first, then 500, 750, 1000 and 1000, 3500 in all.
    EXPECT_EQ(game->coins, 100000 - 250 - 500 - 750 - 1000 - 1000);
}

TEST_F(Garage, TheMonsterNoteIsHiddenOnShowingWhenTwelveCarsAreOwned) {
    Own({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    Show();
    // No frame is stepped, so showing the garage must itself set the note.
    EXPECT_FALSE(root->FindChild("StandArea/MonsterNote")->ActiveSelf());
}

struct VideoCase {
    const char* name;
    bool available;
    bool closedFirst;
};

class GarageVideo : public GarageFixture, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(GarageVideo, TheCoinsVideoAddsOneHundredOnceInEitherEventOrder) {
    const VideoCase& c = GetParam();
    Own({0}, 40);
    // Connects the game to the advert events; the reward raised below reaches its coins this way.
    game->RegisterToAdEvents();
    game->rewardedVideoAvailability = c.available;
    Show();
    Step();
    EXPECT_EQ(root->FindChild("ActionRow/VideoButton")->GetComponent<dl::Button>()->interactable, c.available);
    garage->WatchAdForCoins();
    // With no video available none may be shown, so there are no events to raise and the case ends
    // here.
    if (!c.available) {
        EXPECT_TRUE(ads.shown.empty());
        return;
    }
    ASSERT_EQ(ads.shown, (std::vector<std::string>{"CoinReward"}));
    // The closed event may come before or after the reward. In both orders the 100 coins must
    // arrive exactly once: 40 + 100 = 140, where a lost reward would leave 40 and a doubled one
    // 240.
    if (c.closedFirst) ads.events.closed.Raise();
    ads.events.rewarded.Raise(dl::AdPlacementInfo{"CoinReward", "coins", 100});
    if (!c.closedFirst) ads.events.closed.Raise();
    Step();
    EXPECT_EQ(game->coins, 140);
    EXPECT_EQ(LocalDataManager::Instance().Coins(), 140);
    EXPECT_EQ(root->FindChild("TopBar/Coins/CoinsText")->GetComponent<dl::Text>()->GetText(), "140");
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageVideo, ::testing::Values(
    VideoCase{"NotAvailable", false, false}, VideoCase{"RewardedThenClosed", true, false},
    VideoCase{"ClosedThenRewarded", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Garage, TheBuyButtonIsDisabledWhileItCannotBuy) {
    Own({0}, 249);
    Show();
    Step();
    const dl::Button* buy = root->FindChild("ActionRow/BuyButton")->GetComponent<dl::Button>();
    EXPECT_FALSE(buy->interactable);
    // The coins are changed behind the screen's back, one up from 249 to the price, so the button
    // has to notice by itself in the next frame.
    game->coins = 250;
    Step();
    EXPECT_TRUE(buy->interactable);
    garage->UnlockRandomCar();
    Step();
    EXPECT_FALSE(buy->interactable) << "not during the roulette";
}

TEST_F(Garage, AnUpgradeMadeSinceTheLastVisitShowsOnTheStandCar) {
    Own({0});
    Show();
    Hide();
    // The level changes in the save while the garage is hidden, so the second Show has to read it
    // again and not keep what the first one set up.
    LocalDataManager::Instance().SetCarLevel(0, 2);
    Show();
    CarController3* car = Preview(0)->GetComponent<CarController3>();
    // Level 2 is entry 1, as the list starts with level 1, and the part for level 1 must not show
    // along with it.
    EXPECT_TRUE(car->upgradeLevels[1]->ActiveSelf());
    EXPECT_FALSE(car->upgradeLevels[0]->ActiveSelf());
    EXPECT_EQ(game->currentCarUpgradeStatus, 2);
}

}  // namespace
