// The tutorial as the first run plays it: the real tutorial level, overlay and a car,
// steered by touches on the screen halves. Its four steps with their hold times
// (reached, broken off and begun again), the hints of each step, the touch halves,
// the completion (once, into Success without a state change), and its leaving.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/car/CarController3.h"
#include "game/tutorial/TutorialHints.h"
#include "game/tutorial/TutorialScript.h"
#include "tests/game/core/GameFixture.h"

namespace {
using State = TutorialScript::TutorialState;
constexpr dl::Vec3 kStart{0, 0, -5000};

class TutorialTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        dl::Input::Get().SetScreenSize(1280, 720);
        // Level -1 is what keeps the tutorial in place; the last test sets it to 0 and the
        // tutorial removes itself.
        game->currentLevel = -1;
        game->gameState = GameState::Playing;
        // The overlay exists before the script's first frame because the script takes its hint
        // objects from there during set-up.
        overlay = world->Instantiate("ui/TutorialOverlay", {}, dl::Quat::Identity());
        ASSERT_NE(overlay, nullptr);
        hints = overlay->GetComponent<TutorialHints>();
        tutorial = world->Instantiate("LevelTutorial", kStart, dl::Quat::Identity());
        ASSERT_NE(tutorial, nullptr);
        script = tutorial->GetComponent<TutorialScript>();
        ASSERT_NE(script, nullptr);
        PlaceCar();
    }
    void PlaceCar() {
        dl::SceneObject* car = world->Instantiate("cars/TestCar", kStart, dl::Quat::Identity());
        ASSERT_NE(car, nullptr);
        game->currentCar = car;
    }
    // Holds the pointer on one half (x in pixels) for `seconds`, or releases it.
    void Hold(float x, float seconds) {
        dl::Input::Get().SetPointer({x, 300}, true);
        // Adding 0.5 rounds to the nearest frame, so 1.9 s is 114 frames even if the float product
        // falls just below. The pointer stays down on return, so two calls on the same half make
        // one unbroken hold.
        Step(static_cast<int>(seconds * 60 + 0.5f));
    }
    // With the default of 0 seconds no frame is asked for; the game sees the release in the next
    // Step.
    void Release(float seconds = 0) {
        dl::Input::Get().SetPointer({0, 0}, false);
        Step(static_cast<int>(seconds * 60 + 0.5f));
    }
    void ToFirstHint() {
        Step(1);  // set-up
        ASSERT_TRUE(script->everythingSet);
        // Together with the set-up frame this makes 182 frames, just past the 3 s (180 frames)
        // before the first hint.
        Step(181);
        ASSERT_EQ(script->TutorialStatus, State::ShowTurnLeft);
    }
    float Fill() const { return hints->ProgressBarFillImage->fillAmount; }
    // The sign tells the side: negative is the left half, positive the right.
    float BarX() const { return hints->ProgressBar->GetComponent<dl::UiRect>()->anchoredPosition.x; }
    bool Shown(const dl::Ref<dl::SceneObject>& o) const { return o->ActiveSelf(); }
    // Which hint objects are up: left, right, bar, info 1, info 2, OK.
    std::string HintsUp() const {
        // One digit per object in the order above, so "101000" means the left hint with the bar,
        // and "000011" the second info text with the OK button.
        std::string s;
        for (const auto* o : {&hints->TurningLeftImage, &hints->TurningRightImage, &hints->ProgressBar,
                              &hints->TutorialInfoTextObject1, &hints->TutorialInfoTextObject2, &hints->OKButton})
            s += Shown(*o) ? '1' : '0';
        return s;
    }

    // Both lie well away from the border between the halves, at 640 on the 1280-pixel screen.
    static constexpr float kLeft = 200, kRight = 1100;
    dl::SceneObject* overlay = nullptr;
    dl::SceneObject* tutorial = nullptr;
    TutorialHints* hints = nullptr;
    TutorialScript* script = nullptr;
};
}  // namespace

TEST_F(TutorialTest, FourStepsWithTheirHoldTimesEndInSuccessWithoutAStateChange) {
    Step(1);
    ASSERT_TRUE(script->everythingSet) << "hints taken from the overlay, the car found";
    EXPECT_EQ(script->TurningLeftImage, hints->TurningLeftImage);
    EXPECT_EQ(script->TutorialStatus, State::TutorialStarted);
    EXPECT_EQ(HintsUp(), "000110");

    // Frame 177 of the 180; the 5 frames that follow bring the count to 182. Margins of a few
    // frames keep the test from depending on the exact frame of the change.
    Step(176);  // just short of the 3 s before the first hint
    EXPECT_EQ(script->TutorialStatus, State::TutorialStarted);
    Step(5);
    ASSERT_EQ(script->TutorialStatus, State::ShowTurnLeft);
    EXPECT_EQ(HintsUp(), "101000");
    const float barX = BarX();
    EXPECT_LT(barX, 0) << "the bar starts on the left half";

    Hold(kLeft, 1.9f);
    EXPECT_EQ(script->TutorialStatus, State::ShowTurnLeft);
    // 114 of the 120 frames of a 2 s hold is 0.95.
    EXPECT_NEAR(Fill(), 0.95f, 0.02f) << "the bar shows the hold";
    // 9 more frames make 123, which passes 120. The finger is still on the left when the right
    // step begins, so the nearly empty bar below also shows that the old hold is not carried over.
    Hold(kLeft, 0.15f);
    ASSERT_EQ(script->TutorialStatus, State::ShowTurnRight);
    EXPECT_EQ(HintsUp(), "011000");
    EXPECT_FLOAT_EQ(BarX(), -barX) << "the bar moves to the right half, once";
    EXPECT_LT(Fill(), 0.1f);

    Hold(kRight, 1.9f);
    EXPECT_EQ(script->TutorialStatus, State::ShowTurnRight);
    // Checked again after 114 more frames, because a flip repeated in each frame would swing the
    // bar from side to side.
    EXPECT_FLOAT_EQ(BarX(), -barX);
    Hold(kRight, 0.2f);
    ASSERT_EQ(script->TutorialStatus, State::TutorialComplete);
    EXPECT_EQ(HintsUp(), "000011");
    EXPECT_EQ(hints->TutorialDoneTextTEMPPI->GetText(), "Congratulations!\nTutorial completed!");
    EXPECT_EQ(game->gameState, GameState::Success) << "written directly";
    // The completion must start the idle sound and also stop the skid and driving sounds, which
    // would otherwise play on under the final message.
    EXPECT_TRUE(Playing(sound->engineIdleSource[0])) << "the engine calms to idle";
    EXPECT_FALSE(Playing(sound->skidSource));
    EXPECT_FALSE(Playing(sound->engineSource[0]));
    EXPECT_FALSE(Playing(sound->engineLowGasSource[0]));
}

TEST_F(TutorialTest, BreakingOffAHoldEmptiesTheBarAndTheCountStartsAgain) {
    struct Case {
        const char* what;
        float breakX;  // < 0: released
    } cases[] = {{"released", -1}, {"finger moved to the other half", kRight}};
    for (const Case& c : cases) {
        ToFirstHint();
        Hold(kLeft, 1.5f);
        EXPECT_GT(Fill(), 0.7f) << c.what;
        // One frame off the left half is enough to lose the hold, whether the finger lifts or
        // slides across.
        if (c.breakX < 0)
            Release(1.0f / 60);
        else
            Hold(c.breakX, 1.0f / 60);
        EXPECT_EQ(Fill(), 0) << c.what;
        EXPECT_EQ(script->TutorialStatus, State::ShowTurnLeft) << c.what;
        // If the 90 frames from before the break still counted, these 114 would make 204 and the
        // step would be over; it must still be waiting.
        Hold(kLeft, 1.9f);
        EXPECT_EQ(script->TutorialStatus, State::ShowTurnLeft) << c.what << ": the full 2 s are needed again";
        Hold(kLeft, 0.15f);
        EXPECT_EQ(script->TutorialStatus, State::ShowTurnRight) << c.what;
        // A fresh tutorial for the next case.
        Release();
        world->Destroy(tutorial);
        world->Destroy(game->currentCar.Get());
        // This frame lets the old tutorial and car go before their replacements are made.
        Step();
        tutorial = world->Instantiate("LevelTutorial", kStart, dl::Quat::Identity());
        script = tutorial->GetComponent<TutorialScript>();
        // The overlay is shared by both cases, and the finished left hold has moved its bar to the
        // right half, so the bar is put back on the left by hand.
        hints->ProgressBar->GetComponent<dl::UiRect>()->SetAnchoredPosition({-115, -170});
        PlaceCar();
    }
}

TEST_F(TutorialTest, TouchesSteerByScreenHalfAndAreIgnoredOnceComplete) {
    Step(1);
    dl::Input& input = dl::Input::Get();
    struct Case {
        const char* what;
        bool held;
        float x, stick;
        bool left, right;
        // Rows that leave this out get Unknown, which matches neither arrow in the loop, so both
        // keys are up.
        dl::Key arrow = dl::Key::Unknown;
    } cases[] = {
        {"left half", true, 10, 0, true, false},
        {"last pixel of the left half", true, 639.5f, 0, true, false},
        {"the middle pixel is the right half", true, 640, 0, false, true},
        {"right half", true, 1279, 0, false, true},
        {"nothing held", false, 0, 0, false, false},
        {"stick left", false, 0, -0.6f, true, false},
        {"stick right", false, 0, 0.6f, false, true},
        {"the touch wins over the stick", true, 1000, -0.9f, false, true},
        {"left arrow", false, 0, 0, true, false, dl::Key::Left},
        {"right arrow", false, 0, 0, false, true, dl::Key::Right},
    };
    // Every row sets the pointer, stick and both arrows afresh, so nothing held in one row leaks
    // into the next.
    for (const Case& c : cases) {
        input.SetPointer({c.x, 300}, c.held);
        input.SetGamepadSteer(c.stick);
        input.SetKey(dl::Key::Left, c.arrow == dl::Key::Left);
        input.SetKey(dl::Key::Right, c.arrow == dl::Key::Right);
        // Both flags start out true so that a false afterwards proves the script cleared them,
        // rather than merely left them alone.
        game->isPressingLeft = game->isPressingRight = true;  // flags describe this frame only
        Step();
        EXPECT_EQ(game->isPressingLeft, c.left) << c.what;
        EXPECT_EQ(game->isPressingRight, c.right) << c.what;
    }
    // The last row leaves the right arrow down; it is let go so that only the touch is left to
    // steer below.
    input.SetGamepadSteer(0);
    input.SetKey(dl::Key::Right, false);

    // Setting the status directly skips the holds and the completion's own work; only the handling
    // of touches in this state is looked at.
    script->TutorialStatus = State::TutorialComplete;
    input.SetPointer({10, 300}, true);
    for (int i = 0; i < 3; ++i) {
        game->isPressingLeft = game->isPressingRight = true;
        Step();
        EXPECT_FALSE(game->isPressingLeft || game->isPressingRight) << "cleared every frame after completion";
    }
}

TEST_F(TutorialTest, CompletionHappensOnce) {
    ToFirstHint();
    Hold(kLeft, 2.1f);
    Hold(kRight, 2.2f);
    ASSERT_EQ(script->TutorialStatus, State::TutorialComplete);
    // Moved on by someone else: the tutorial does not complete a second time.
    game->gameState = GameState::MainMenu;
    // A marker text: a second completion would overwrite it with the congratulations, and would
    // set the game state back to Success.
    hints->TutorialDoneTextTEMPPI->SetText("later");
    // 3 s is longer than the 2 s hold, so a step that still counted would finish again.
    Hold(kRight, 3);
    EXPECT_EQ(game->gameState, GameState::MainMenu);
    EXPECT_EQ(hints->TutorialDoneTextTEMPPI->GetText(), "later");
    EXPECT_EQ(script->tutorialStateTimer, 0);
}

TEST_F(TutorialTest, SetUpWaitsForTheCarAndNothingElseRunsMeanwhile) {
    world->Destroy(game->currentCar.Get());
    game->currentCar = nullptr;
    // 4 s is longer than the 3 s pause before the first hint, so a timer running without a car
    // would show.
    Hold(kLeft, 4);
    EXPECT_FALSE(script->everythingSet);
    EXPECT_EQ(script->tutorialStateTimer, 0);
    EXPECT_TRUE(script->ground.ActiveGroundTiles.empty());
    EXPECT_FALSE(game->isPressingLeft) << "no touch is read before the set-up";
    Release();
    PlaceCar();
    // Set-up takes this frame, and the ground is there after the next one.
    Step();
    EXPECT_TRUE(script->everythingSet);
    Step();
    EXPECT_EQ(script->ground.ActiveGroundTiles.size(), 25u) << "the car starts outside cell (1, 1)";
}

TEST_F(TutorialTest, TheGroundFollowsTheDrivingCarFromOneSetOfTiles) {
    Step(1);
    Step(1);
    ASSERT_EQ(script->ground.ActiveGroundTiles.size(), 25u);
    const dl::Vec2i start = script->ground.CurrentCoordinates;
    Hold(kLeft, 3);
    // The ground is rebuilt many cells along from the tiles it began with, so the count of 25
    // below shows reuse, not just a single build.
    Release(4);  // straight on: several cells away
    const dl::Vec2i now = script->ground.CurrentCoordinates;
    EXPECT_NE(now, start);
    EXPECT_EQ(now, script->ground.CoordinatesOf(game->currentCar->transform.Position()));
    EXPECT_EQ(script->ground.ActiveGroundTiles.size(), 25u);
    EXPECT_EQ(script->ground.InstantiatedCount(), 25);
    // Being children of the tutorial object, the tiles go when it is destroyed; the next test
    // relies on this.
    for (const auto& a : script->ground.ActiveGroundTiles) EXPECT_EQ(a.tile->Parent(), tutorial);
}

TEST_F(TutorialTest, ALevelBuiltInItsPlaceRemovesTheTutorialAndItsGround) {
    Step(2);
    // A Ref turns false once its object is destroyed, so it can be asked after the removal, when
    // the raw `tutorial` pointer must no longer be used.
    dl::Ref<dl::SceneObject> tile = script->ground.ActiveGroundTiles.front().tile;
    dl::Ref<dl::SceneObject> self = tutorial;
    game->currentLevel = 0;  // what IncreaseTheLevel does on the way to the first level
    Step();
    EXPECT_FALSE(self) << "the tutorial is gone";
    EXPECT_FALSE(tile) << "with its tiles";
    // With the script gone nothing resets the flag in the next frame; a tutorial still running
    // would clear it, as no touch is held.
    game->isPressingLeft = true;  // a steering button of the level
    Step();
    EXPECT_TRUE(game->isPressingLeft) << "the flags are no longer cleared";

    EXPECT_TRUE(overlay->ActiveSelf()) << "still due by the stored level";
    // The overlay goes by the saved level, not by game->currentLevel, which is why it outlasted
    // the tutorial until this write.
    LocalDataManager::Instance().SetCurrentLevel(0);
    Step();
    EXPECT_FALSE(overlay->ActiveSelf()) << "the overlay hides once the tutorial is no longer due";
}
