// The crash, stage-complete and level-success screens, each from the moment its root
// is shown, placed from the real templates: their timings, texts, offers and the
// rewarded videos they ask for.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Text.h"
#include "game/car/CarController3.h"
#include "game/car/FlyByEffect.h"
#include "game/ui/CrashUIHandler.h"
#include "game/ui/StageSuccessUI.h"
#include "game/ui/SuccessUI.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {
// Adds time in seconds, lookup by path and a ready ad network to the shared screen fixture. A test
// places a template hidden through Screen, then changes the game's state to open it, so every
// delay is counted from that change.
class ResultScreensTest : public ScreensFixture {
protected:
    // Frames as the game runs them: the world, then the services (the ad network).
    void Frames(int n) { Step(n); }
    // Rounds to the nearest frame at 60 a second, so 1.45 s is 87 frames. Truncating could lose a
    // frame whenever the float product falls a hair short of a whole number, and the checks here
    // sit only a few frames from the limits they test.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
    // Storing the root in the handler's own field is what lets a state change show and hide it.
    // The field is taken by reference for that reason, and the screen starts hidden so that the
    // state change is what opens it.
    dl::SceneObject* Screen(const char* templateName, dl::Ref<dl::SceneObject>& field) {
        dl::SceneObject* root = Place(templateName, false);
        field = root;
        return root;
    }
    // Reads the child's own flag, not whether its parents are shown, so a child can still be
    // checked after its screen has closed. A wrong path is reported and counts as inactive, so the
    // test carries on without touching a null pointer.
    static bool Active(dl::SceneObject* root, const char* path) {
        dl::SceneObject* o = root->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->ActiveSelf();
    }
    // The path must exist and its object must carry a Text.
    static std::string TextOf(dl::SceneObject* root, const char* path) {
        return root->FindChild(path)->GetComponent<dl::Text>()->GetText();
    }
    // Rewarded videos ready at once, the outcome in the order asked for.
    void AdsReady(bool rewardedFirst) {
        // The order matters: the options are set and the game is registered for the events before
        // Init, so that the news of a ready video finds the game listening. One frame then
        // delivers it, as the delay is 0.
        dl::LocalAdNetworkOptions o;
        o.availabilityDelaySeconds = 0;
        o.rewardedBeforeClosed = rewardedFirst;
        dl::Services::BuiltInAds().SetOptions(o);
        game->RegisterToAdEvents();
        dl::Services::Ads().Init("0123abcd", {dl::AdUnit::RewardedVideo});
        Frames(1);
        ASSERT_TRUE(game->rewardedVideoAvailability);
    }
};
}  // namespace

TEST_F(ResultScreensTest, StageCompleteAnnouncesFliesByAndMovesOn) {
    dl::SceneObject* root = Screen("ui/StageSuccess", handler->mStageSuccessUI);
    struct Case {
        int stages, finished;  // finished: the 0-based stage just won
        const char* first;
        const char* next;
    } cases[] = {
        {2, 0, "STAGE 1\nCOMPLETE", "FINAL STAGE!"},
        {3, 0, "STAGE 1\nCOMPLETE", "STAGE 2"},
        {3, 1, "STAGE 2\nCOMPLETE", "FINAL STAGE!"},
    };
    // The second text depends on whether the stage to come is the last. With 3 stages, winning
    // index 0 leads to "STAGE 2", while winning index 1 leads to index 2, the last, and so to
    // "FINAL STAGE!".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stages) + " stages, stage " + std::to_string(c.finished));
        game->currentStages.assign(c.stages, {});
        game->currentStage = c.finished;
        game->currentLevel = 3;
        game->ChangeGameState(GameState::StageSuccess);
        EXPECT_EQ(TextOf(root, "Announcement"), c.first);
        EXPECT_EQ(TextOf(root, "Level"), "LEVEL 4");
        // The waits bracket the two delays by three frames each: 87 and 93 frames around the 90 of
        // the fly-by, then 123 just after the 120 at which the stage index moves on.
        Seconds(1.45f);
        EXPECT_FALSE(Active(root, "FlyBy"));
        Seconds(0.1f);
        EXPECT_TRUE(Active(root, "FlyBy")) << "the fly-by starts after 1.5 s";
        EXPECT_EQ(game->currentStage, c.finished);
        Seconds(0.5f);
        EXPECT_EQ(game->currentStage, c.finished + 1) << "the next stage is set up after 2 s";
        EXPECT_EQ(TextOf(root, "Announcement"), c.next);
        auto* fly = root->FindChild("FlyBy")->GetComponent<FlyByEffect>();
        // The cap of 600 frames, 10 s, turns a fly-by that does not finish into a failed assert
        // instead of an endless loop.
        int frames = 0;
        while (!fly->destroyed && frames++ < 600) Frames(1);
        ASSERT_TRUE(fly->destroyed);
        // The wait counts from the end of the fly-by, however long that took: 69 frames are still
        // too few for 1.2 s, 75 are enough.
        Seconds(1.15f);
        EXPECT_EQ(game->gameState, GameState::StageSuccess) << "waits 1.2 s after the fly-by";
        Seconds(0.1f);
        EXPECT_EQ(game->gameState, GameState::ReadyToPlay);
        EXPECT_FALSE(root->ActiveSelf());
        // The root and the fly-by must both be off again, as the next row opens the same placed
        // screen and expects the fly-by hidden at first.
        EXPECT_FALSE(Active(root, "FlyBy"));
    }
}

// The upgrade status is looked at only from level index 2 on: index 1 with upgrade 4 still gets
// the plain next level, index 7 with the same upgrade gets the upgrade offer. Status 5 leaves
// nothing to upgrade and brings the new car.
TEST_F(ResultScreensTest, LevelSuccessStoresTheNextLevelAndPicksItsOffer) {
    dl::SceneObject* root = Screen("ui/LevelSuccess", handler->mSuccessUI);
    struct Case {
        int level, upgrade;
        const char* shown;  // upgrade offer, next level, new car
    } cases[] = {
        {0, 0, "010"}, {1, 4, "010"}, {2, 0, "100"}, {7, 4, "100"}, {2, 5, "001"}, {9, 5, "001"},
    };
    for (const Case& c : cases) {
        game->currentLevel = c.level;
        game->currentCarUpgradeStatus = c.upgrade;
        game->ChangeGameState(GameState::Success);
        // Only the stored level has to be one ahead here. The heading still names the level just
        // won, which is also index + 1 because the index starts at 0.
        EXPECT_EQ(LocalDataManager::Instance().CurrentLevel(), c.level + 1) << "stored as the screen opens";
        EXPECT_EQ(TextOf(root, "Heading/LevelText"), "LEVEL " + std::to_string(c.level + 1) + "\nSUCCESSFUL!");
        std::string shown;
        for (const char* group : {"UpgradeTheCarOption", "NextLevelOption", "GetNewCarOption"})
            shown += Active(root, group) ? '1' : '0';
        EXPECT_EQ(shown, c.shown) << "level index " << c.level << ", upgrade " << c.upgrade;
        if (c.shown[0] == '1') {
            EXPECT_FALSE(Active(root, "NoThanks"));
            Seconds(2.05f);
            EXPECT_TRUE(Active(root, "NoThanks")) << "the decline comes after 2 s";
        }
        game->ChangeGameState(GameState::MainMenu);
    }
}

TEST_F(ResultScreensTest, TheUpgradeTakesExactlyOneHundredCoins) {
    dl::SceneObject* root = Screen("ui/LevelSuccess", handler->mSuccessUI);
    auto* success = root->GetComponent<SuccessUI>();
    game->currentLevel = 3;
    game->currentCarUpgradeStatus = 1;
    // 99 is one short of the price, so the press must take nothing and leave the upgrade button
    // up.
    game->coins = 99;
    game->ChangeGameState(GameState::Success);
    success->UpgradeCarPressed();
    EXPECT_EQ(game->coins, 99);
    EXPECT_TRUE(Active(root, "NoThanks")) << "too few coins: the decline shows at once";
    EXPECT_TRUE(Active(root, "UpgradeTheCarOption/UpgradeButton"));

    // Pressed again without reopening the screen, so the decline button brought up by the failed
    // try has to go away as well.
    game->coins = 100;
    success->UpgradeCarPressed();
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(LocalDataManager::Instance().Coins(), 0) << "stored";
    EXPECT_FALSE(Active(root, "UpgradeTheCarOption/UpgradeButton"));
    EXPECT_FALSE(Active(root, "NoThanks"));
    // Set by hand in this test and before the wait, because the view takes its number from here
    // when it appears 2.5 s after the press.
    game->currentCarUpgradeStatus = 2;  // what the car's upgrade animation ends with
    Seconds(2.45f);
    EXPECT_FALSE(Active(root, "UpgradeTheCarOption/CarUpgradedView"));
    Seconds(0.1f);
    EXPECT_TRUE(Active(root, "UpgradeTheCarOption/CarUpgradedView"));
    EXPECT_EQ(TextOf(root, "UpgradeTheCarOption/CarUpgradedView/UpgradeLevel"), "UPGRADE LEVEL 2");
    EXPECT_FALSE(Active(root, "Heading/Topic"));
    // More than 2 s have passed since the press, so a decline timer still running would have shown
    // the button by now.
    EXPECT_FALSE(Active(root, "NoThanks")) << "not even after the 2 s of the decline";
}

TEST_F(ResultScreensTest, TheUpgradedViewNamesTheLevelTheRealCarReachedAndFillsItsStar) {
    dl::SceneObject* root = Screen("ui/LevelSuccess", handler->mSuccessUI);
    CarController3* car = SpawnCar();
    ASSERT_NE(car, nullptr);
    // The first upgrade, one in the middle, and the last, which reaches level 5 and fills all five
    // stars.
    for (int from : {0, 1, 4}) {
        SCOPED_TRACE("from level " + std::to_string(from));
        // The car's level is held in the save and in the game's own status; both have to start at
        // the same value for the step to from + 1 to mean anything.
        LocalDataManager::Instance().SetCarLevel(car->myCarIndex, from);
        game->currentCarUpgradeStatus = from;
        game->currentLevel = 2;
        game->coins = 100;
        game->ChangeGameState(GameState::Success);
        // Ends the tweens still running from the last round or from opening the screen, so that
        // none of them reaches into the upgrade that follows.
        dl::Services::Tweens().StopAll();
        root->GetComponent<SuccessUI>()->UpgradeCarPressed();
        Seconds(2.7f);
        ASSERT_TRUE(Active(root, "UpgradeTheCarOption/CarUpgradedView"));
        EXPECT_EQ(LocalDataManager::Instance().GetCarLevel(car->myCarIndex), from + 1);
        EXPECT_EQ(TextOf(root, "UpgradeTheCarOption/CarUpgradedView/UpgradeLevel"),
                  "UPGRADE LEVEL " + std::to_string(from + 1));
        // Starting from level 1 the car reaches 2, so stars 1 and 2 are filled and 3 to 5 stay
        // empty.
        for (int star = 1; star <= 5; ++star)
            EXPECT_EQ(Active(root, ("UpgradeTheCarOption/Stars/Star" + std::to_string(star) + "/Filled").c_str()),
                      star <= from + 1)
                << "star " << star;
        game->ChangeGameState(GameState::MainMenu);
    }
}

TEST_F(ResultScreensTest, ARewardedUpgradeReachesTheScreenInEitherOrder) {
    dl::SceneObject* root = Screen("ui/LevelSuccess", handler->mSuccessUI);
    for (bool rewardedFirst : {true, false}) {
        SCOPED_TRACE(rewardedFirst ? "rewarded, then closed" : "closed, then rewarded");
        AdsReady(rewardedFirst);
        game->currentLevel = 4;
        game->currentCarUpgradeStatus = 0;
        // Level index 4 is where the rate request would first come up. Marking it as already
        // agreed to keeps that dialog out of this test.
        LocalDataManager::Instance().SetRateMeClicked(true);
        game->ChangeGameState(GameState::Success);
        game->ShowRewardedVideoAd(RewardedPlacement::RewardedCarUpgrade);
        Seconds(3.2f);  // the video plays, then both events come
        EXPECT_FALSE(Active(root, "UpgradeTheCarOption/UpgradeButton"));
        // Counted from the reward, which came during the wait before: 2.6 s are enough for the 2.5
        // s that the upgraded view takes to appear.
        Seconds(2.6f);
        EXPECT_TRUE(Active(root, "UpgradeTheCarOption/CarUpgradedView"));
        game->ChangeGameState(GameState::MainMenu);
    }
}

TEST_F(ResultScreensTest, TheRateRequestComesRarely) {
    dl::SceneObject* root = Screen("ui/LevelSuccess", handler->mSuccessUI);
    LocalDataManager& store = LocalDataManager::Instance();
    // Opens the success screen once, notes whether the request is up, and goes back to the menu so
    // that the next call counts as a new success.
    auto success = [&](int level) {
        game->currentLevel = level;
        game->ChangeGameState(GameState::Success);
        const bool asked = Active(root, "RateMe");
        game->ChangeGameState(GameState::MainMenu);
        return asked;
    };
    // Index 3 is the fourth level and index 4 the fifth.
    EXPECT_FALSE(success(3)) << "never before the fifth level";
    EXPECT_TRUE(success(4)) << "the first ask";
    EXPECT_EQ(store.RateMeAsked(), 1);
    EXPECT_FALSE(success(5));
    // Starts at 1 for the refusal just checked. The loop adds 19 more, and the success after those
    // 20 asks again. The limit of 40 ends the loop if no request comes.
    int between = 1;
    while (!success(5) && between < 40) ++between;
    EXPECT_EQ(between, 20) << "the next ask on the 21st success after";
    EXPECT_EQ(store.RateMeAsked(), 2);
    root->GetComponent<SuccessUI>()->RateMeNo();
    EXPECT_FALSE(Active(root, "RateMe"));
    // The count is written straight to the save. 25 successes are more than the 21 that normally
    // bring the next request, so it is the limit of four that holds it back.
    store.SetRateMeAsked(4);
    for (int i = 0; i < 25; ++i) EXPECT_FALSE(success(6)) << "never after four asks";
    // Taken back to 1 so that the limit of four cannot be the reason; what is left is the player's
    // agreement.
    store.SetRateMeAsked(1);
    store.SetRateMeClicked(true);
    for (int i = 0; i < 25; ++i) EXPECT_FALSE(success(6)) << "never after agreeing";
}

TEST_F(ResultScreensTest, ACrashOnTheFirstStageOrWithoutVideosOffersOnlyRestarts) {
    dl::SceneObject* root = Screen("ui/CrashScreen", handler->mCrashUI);
    // The continue offer needs both a stage after the first and a video that is ready. Only the
    // last row has both; each of the others lacks one of them and gets the restart buttons.
    struct Case {
        int stage;
        bool video;
        bool offer;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        game->currentStage = c.stage;
        // Set directly, so no ad network is started for this test.
        game->rewardedVideoAvailability = c.video;
        game->ChangeGameState(GameState::Failed);
        EXPECT_EQ(Active(root, "ContinueUI"), c.offer) << "stage " << c.stage << (c.video ? " with" : " without");
        EXPECT_EQ(Active(root, "RestartUI"), !c.offer);
        game->ChangeGameState(GameState::ReadyToPlay);
        EXPECT_FALSE(root->ActiveSelf()) << "ReadyToPlay hides the crash screen";
    }
}

TEST_F(ResultScreensTest, TheContinueCountdownReadsFiveToZeroThenGivesWay) {
    dl::SceneObject* root = Screen("ui/CrashScreen", handler->mCrashUI);
    game->currentStage = 1;
    game->rewardedVideoAvailability = true;
    game->ChangeGameState(GameState::Failed);
    std::string seen;
    // The text is read before each wait, that is at 0, 1, 2, 3, 4 and 5 s, which gives six digits
    // from 5 to 0. The loop ends at 6 s, and three more frames carry the clock past the change to
    // the restart buttons.
    for (int second = 0; second < 6; ++second) {
        seen += TextOf(root, "ContinueUI/Countdown");
        EXPECT_TRUE(Active(root, "ContinueUI")) << "at " << second << " s";
        Seconds(1);
    }
    EXPECT_EQ(seen, "543210");
    Seconds(0.05f);
    EXPECT_FALSE(Active(root, "ContinueUI")) << "restart buttons at 6 s";
    EXPECT_TRUE(Active(root, "RestartUI"));
}

TEST_F(ResultScreensTest, AContinueVideoRestartsTheStageOnceInEitherOrder) {
    dl::SceneObject* root = Screen("ui/CrashScreen", handler->mCrashUI);
    for (bool rewardedFirst : {true, false}) {
        SCOPED_TRACE(rewardedFirst ? "rewarded, then closed" : "closed, then rewarded");
        AdsReady(rewardedFirst);
        game->currentStage = 1;
        game->carHealth = 0;
        game->ChangeGameState(GameState::Failed);
        ASSERT_TRUE(Active(root, "ContinueUI"));
        // The press must do two things at once: change to the restart buttons, so that they are
        // there if the video brings no reward, and start a video under the continue placement.
        root->GetComponent<CrashUIHandler>()->ContinueButtonPressed();
        EXPECT_TRUE(Active(root, "RestartUI")) << "the restart buttons wait behind the video";
        EXPECT_TRUE(dl::Services::BuiltInAds().Overlay().placement == "ContinueLevel");
        Seconds(3.1f);
        EXPECT_EQ(game->gameState, GameState::ReadyToPlay);
        EXPECT_FALSE(root->ActiveSelf());
        // Driving on for another second gives a late second grant time to show: it would throw the
        // game back to ReadyToPlay. The reward and the closing are separate events, and only one
        // restart may come of them in either order.
        game->ChangeGameState(GameState::Playing);
        Seconds(1);
        EXPECT_EQ(game->gameState, GameState::Playing) << "granted once";
    }
}
