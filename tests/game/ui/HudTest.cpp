// The in-game HUD: steering from the two buttons, the hints and the objective fading
// once driving starts, the health bar's feedback, the coin counter and the level bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "game/ui/CoinInfo.h"
#include "game/ui/GameControlUI.h"
#include "game/ui/HealthSlider.h"
#include "game/ui/LevelInfoUI.h"
#include "tests/game/ui/ScreensFixture.h"

using HudTest = ScreensFixture;

// Each row plays a series of presses and releases and then reads both steering flags. The newest
// press wins; releasing it hands steering back to the button still held. In the third row left
// goes down, right takes over, and letting right go turns left on again. In the fourth the older
// button is released instead, so right keeps steering.
TEST_F(HudTest, TheLastButtonPressedSteersAndHandsBack) {
    auto* controls = canvas->AddComponent<GameControlUI>();
    Step();
    struct Case {
        std::vector<const char*> ops;
        bool left, right;
    } cases[] = {
        {{"PressedLeftButton"}, true, false},
        {{"PressedLeftButton", "PressedRightButton"}, false, true},
        {{"PressedLeftButton", "PressedRightButton", "ReleasedRightButton"}, true, false},
        {{"PressedLeftButton", "PressedRightButton", "ReleasedLeftButton"}, false, true},
        {{"PressedRightButton", "ReleasedRightButton"}, false, false},
    };
    for (const Case& c : cases) {
        // The rows share one component, so held buttons must be forgotten between them. The first
        // row ends with left still down; without the reset and the two cleared flags the second
        // would not start from rest.
        controls->ResetGameControlUI();
        game->isPressingLeft = game->isPressingRight = false;
        std::string what;
        for (const char* op : c.ops) {
            // Going through the registered name rather than the method also checks the binding a
            // button relies on. The assert stops the test at a name that is not registered.
            ASSERT_TRUE(dl::UiActions::Invoke(std::string("GameControlUI.") + op));
            what += std::string(op) + " ";
        }
        EXPECT_EQ(game->isPressingLeft, c.left) << what;
        EXPECT_EQ(game->isPressingRight, c.right) << what;
    }
    // Left is held on purpose before the component is disabled, since otherwise a flag that was
    // already false would pass.
    controls->PressedLeftButton();
    controls->SetEnabled(false);
    EXPECT_FALSE(game->isPressingLeft) << "a hidden HUD lets go";
}

TEST_F(HudTest, HintsAndObjectiveFadeOnlyWhileDriving) {
    dl::SceneObject* controls = Place("ui/ControlInfo");
    dl::SceneObject* hud = Place("ui/GameUI");
    (void)hud;
    Step();  // the controls start and find the objective
    auto* ui = controls->GetComponent<GameControlUI>();
    ASSERT_EQ(ui->TutorialImages1.size(), 2u) << "the bar and the arrow";
    dl::Text* objective = ui->objectiveText.Get();
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->GetText(), "Collect all the\ncoins!");
    dl::Image* bar = ui->TutorialImages1[0].Get();

    game->gameState = GameState::ReadyToPlay;
    // 200 frames are about 3.3 s, longer than both the 2 s and the 3 s delay, so a timer that ran
    // while waiting would show up here as a faded text.
    Step(200);
    EXPECT_EQ(objective->color.a, 1) << "waiting in ReadyToPlay keeps them up";
    game->gameState = GameState::Playing;
    // 2 s are 120 frames, so frame 121 catches the start of the fade: only 0.02 of the alpha is
    // gone. The bar, due a second later, must still be at full alpha.
    Step(121);  // just past 2 s
    EXPECT_NEAR(objective->color.a, 0.98f, 1e-4);
    EXPECT_EQ(bar->color.a, 1);
    Step(60);  // past 3 s
    EXPECT_LT(bar->color.a, 1);
    // Some 300 frames have been driven by now. The objective must stop at exactly 0, while the
    // hint pictures may end at or below it.
    Step(120);
    EXPECT_EQ(objective->color.a, 0) << "clamped at 0";
    EXPECT_LE(bar->color.a, 0);
    EXPECT_FALSE(controls->FindChild("Divider")->ActiveSelf()) << "hidden once the second hint has gone";
    // Every picture and word of both hints has gone, HOLD LEFT and HOLD RIGHT included.
    for (const char* hint : {"LeftButton/LeftHint", "RightButton/RightHint"}) {
        std::vector<dl::Graphic*> drawn;
        // The true argument brings in inactive children too. The count that follows keeps the loop
        // from passing on an empty list.
        controls->FindChild(hint)->GetComponentsInChildren<dl::Graphic>(drawn, true);
        ASSERT_GE(drawn.size(), 3u) << hint;
        for (dl::Graphic* g : drawn) EXPECT_LE(g->color.a, 0) << hint << "/" << g->Object().Name() << " still shows";
    }

    // The crate has to exist before the reset, because the reset is where the objective's wording
    // is chosen. The same call brings the faded pictures back to full alpha.
    world->CreateObject("BreakingCrate");
    ui->ResetGameControlUI();
    EXPECT_EQ(objective->GetText(), "Break all the\nboxes!");
    EXPECT_EQ(bar->color.a, 1);
}

TEST_F(HudTest, AHitSwellsTheHealthBarWhichSettlesExactly) {
    dl::SceneObject* bar = world->CreateObject("HealthBar", canvas);
    auto* feedback = bar->AddComponent<HealthSlider>();
    auto* shine = world->CreateObject("Shine", bar)->AddComponent<dl::Image>();
    auto* flash = world->CreateObject("Flash", bar)->AddComponent<dl::Image>();
    shine->color = {1, 0, 0, 0};
    flash->color = {1, 1, 1, 0};
    feedback->shineImage = shine;
    feedback->healthIndicator = flash;
    Step();
    // Both alphas were set to 0 above, so values close to 1 after a single frame can only come
    // from this hit. The shine then loses 0.03 a frame, and the flash 3 a second, which is 0.05 at
    // 60 frames a second.
    game->carHealth = 0.95f;
    Step();
    // The swelling to 1.15 and the first shrink step happen in the same frame.
    EXPECT_NEAR(bar->transform.LocalScale().x, 1.12f, 1e-5);
    EXPECT_NEAR(shine->color.a, 0.97f, 1e-5);
    EXPECT_NEAR(flash->color.a, 1 - 3.0f / 60, 1e-5);
    Step(5);  // 1.15 - 5 x 0.03 lands a hair above 1 in floats; the next step snaps
    EXPECT_EQ(bar->transform.LocalScale(), (dl::Vec3{1, 1, 1})) << "0.03 a frame, then exactly 1";
    // From 0.97 the shine needs about 33 more frames at 0.03, and the flash fewer, so both are
    // done well within these. Comparing with exactly 0 also checks that neither runs below it.
    Step(40);
    EXPECT_EQ(shine->color.a, 0);
    EXPECT_EQ(flash->color.a, 0);

    game->carHealth = 0;  // a wreck, then a fresh car: no feedback for either
    Step();
    game->carHealth = 1;
    Step();
    shine->color.a = 0;
    bar->transform.SetLocalScale({1, 1, 1});
    Step();
    EXPECT_EQ(bar->transform.LocalScale().x, 1);
    EXPECT_EQ(shine->color.a, 0);
}

TEST_F(HudTest, TheHealthBarShowsWhatAHitTookAndStaysReadableWhileTheCarBurns) {
    dl::SceneObject* bar = Place("ui/GameUI")->FindChild("HealthBar");
    auto* feedback = bar->GetComponent<HealthSlider>();
    Step();
    dl::Image* loss = feedback->lossImage.Get();
    dl::Image* fill = feedback->fillImage.Get();
    ASSERT_TRUE(loss && fill && feedback->healthIndicator && feedback->shineImage);
    // The flash and the shine ring the bar from beneath, so the fill shows through them.
    auto drawnAt = [&](dl::SceneObject* o) {
        // Siblings are drawn in child order, so a smaller index means further beneath. An object
        // that is not a direct child of the bar would give the number of children.
        const auto& kids = bar->Children();
        return std::find(kids.begin(), kids.end(), o) - kids.begin();
    };
    EXPECT_LT(drawnAt(&feedback->healthIndicator->Object()), drawnAt(&fill->Object()));
    EXPECT_LT(drawnAt(&feedback->shineImage->Object()), drawnAt(&fill->Object()));
    EXPECT_LT(drawnAt(&loss->Object()), drawnAt(&fill->Object()));

    game->carHealth = 0.95f;  // a cone
    // The cone's loss is looked at twice: after 30 frames the lost part still stands at 1, after
    // 60 it has drained to 0.95.
    Step(30);
    EXPECT_EQ(loss->fillAmount, 1) << "the part a cone took stays lit for a moment";
    Step(30);
    EXPECT_FLOAT_EQ(loss->fillAmount, 0.95f) << "then drains to the health left";
    // Kept from a health of 0.95 and compared again at the end with a fresh car at 1, which must
    // have the same colour.
    const dl::Color well = fill->color;

    float widest = 0;  // the lit part while burning, a thousandth a frame
    // 500 steps of 0.001 take the health from 0.95 to about 0.45, just under half. The first 61
    // frames are left out so that draining can begin. The limit of 0.02 equals 20 frames of
    // burning; a strip that waited anew after each small loss would fall much further behind.
    for (int i = 0; i < 500; ++i) {
        game->carHealth -= 0.001f;
        Step();
        if (i > 60) widest = std::max(widest, loss->fillAmount - game->carHealth);
    }
    EXPECT_LT(widest, 0.02f) << "a burn drains with the bar rather than piling up";
    EXPECT_NE(fill->color, well) << "below half the bar turns from green";
    const dl::Color hurt = fill->color;
    game->carHealth = 0.2f;
    Step();
    EXPECT_NE(fill->color, hurt) << "and again when the car is nearly a wreck";
    // Health going up is not a hit: the lost part jumps to full within one frame instead of
    // draining or waiting.
    game->carHealth = 1;  // a fresh car
    Step();
    EXPECT_EQ(loss->fillAmount, 1);
    EXPECT_EQ(fill->color, well);
}

TEST_F(HudTest, TheCoinCounterShowsEveryChangeAndSwellsOnce) {
    dl::SceneObject* counter = Place("ui/GameUI")->FindChild("Coins");
    game->coins = 40;
    Step();
    dl::Text* amount = counter->GetComponent<CoinInfo>()->amountText.Get();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetText(), "40");
    game->coins = 41;
    Step();
    EXPECT_EQ(amount->GetText(), "41");
    EXPECT_NEAR(counter->transform.LocalScale().x, 1.27f, 1e-5);
    // Three frames leave the counter partway through shrinking, so 1.27 after the next gain means
    // a new start and not a swelling added to the old one. The gain of 100 also shows that the
    // text jumps straight to the new amount.
    Step(3);
    game->coins = 141;
    Step();
    EXPECT_EQ(amount->GetText(), "141");
    EXPECT_NEAR(counter->transform.LocalScale().x, 1.27f, 1e-5) << "a second gain starts the swelling over";
    Step(10);
    EXPECT_EQ(counter->transform.LocalScale(), (dl::Vec3{1, 1, 1}));
}

// A level of n stages has n - 1 pips, and a pip's mark is on once the stage before it is done.
// With 4 stages on stage index 2 the first two marks are on and the third is off, "110". There are
// groups for 2, 3 and 4 stages; for 1 or 5 all three stay hidden.
TEST_F(HudTest, TheLevelBarShowsOnePipGroupWithTheStagesReached) {
    dl::SceneObject* bar = Place("ui/LevelInfo");
    auto* info = bar->GetComponent<LevelInfoUI>();
    struct Case {
        int stages, stage;
        const char* group;     // the group shown, or ""
        const char* marks;     // marks 1.. of that group
    } cases[] = {
        {1, 0, "", ""},     {2, 0, "Stages2", "0"},   {2, 1, "Stages2", "1"},
        {3, 1, "Stages3", "10"}, {4, 2, "Stages4", "110"}, {5, 0, "", ""},
    };
    for (const Case& c : cases) {
        game->currentStages.assign(c.stages, {});
        game->currentStage = c.stage;
        // Levels count from 0 inside the game and from 1 on screen, so index 6 reads LEVEL 7.
        game->currentLevel = 6;
        info->UpdateLevelInfo();
        EXPECT_EQ(info->LevelNumberText->GetText(), "LEVEL 7");
        for (const char* g : {"Stages2", "Stages3", "Stages4"})
            EXPECT_EQ(bar->FindChild(g)->ActiveSelf(), std::string(g) == c.group) << c.stages << " stages, " << g;
        std::string marks;
        // Rows without a group skip the marks, as there is no group to look under; their string
        // stays empty, as the table expects.
        if (*c.group)
            for (int k = 1; k < c.stages; ++k)
                marks += bar->FindChild(std::string(c.group) + "/Pip" + std::to_string(k) + "/Mark")->ActiveSelf() ? '1' : '0';
        EXPECT_EQ(marks, c.marks) << c.stages << " stages on stage " << c.stage;
    }
}
