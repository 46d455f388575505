// The screen controller: which roots each state shows, the operations the buttons are
// bound to, the settings toggles kept in the save file, the volumes kept in the
// player's settings, the language row, the consent notice shown once, and the health
// slider following the car.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/i18n/LanguageSetting.h"
#include "engine/i18n/Translate.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Settings.h"
#include "engine/services/UrlOpener.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/save/ProgressRecord.h"
#include "game/ui/LanguageRow.h"
#include "game/ui/SuccessUI.h"
#include "game/ui/VolumeRow.h"
#include "tests/game/ui/ScreensFixture.h"

using ScreenControllerTest = ScreensFixture;

// Each digit stands for one root, in the order of the array below, so "01100100" means level info,
// controls and HUD. The tutorial hides those three in ReadyToPlay and Playing, but a crash there
// shows the same screens as outside it.
TEST_F(ScreenControllerTest, EachStateShowsExactlyItsScreens) {
    handler->mGDPRDialog.Reset();  // the notice is tested on its own
    struct Case {
        GameState state;
        bool tutorial;
        const char* shown;  // main menu, level info, controls, crash, success, HUD, stage, garage
    } cases[] = {
        {GameState::MainMenu, false, "10000000"},     {GameState::ReadyToPlay, false, "01100100"},
        {GameState::Playing, false, "01100100"},      {GameState::Failed, false, "01010100"},
        {GameState::StageSuccess, false, "00000010"}, {GameState::Success, false, "01001100"},
        {GameState::Garage, false, "00000001"},       {GameState::ReadyToPlay, true, "00000000"},
        {GameState::Playing, true, "00000000"},       {GameState::Failed, true, "01010100"},
    };
    // The order here must match the digits in the table; a root added or moved means changing
    // every row.
    const dl::Ref<dl::SceneObject>* roots[8] = {&handler->mMainUIPanel, &handler->mLevelInfo, &handler->mControlInfo,
                                                &handler->mCrashUI,     &handler->mSuccessUI, &handler->mGameUI,
                                                &handler->mStageSuccessUI, &handler->mGarageUI};
    for (const Case& c : cases) {
        // The stored level decides about the tutorial, with -1 standing for it, and has to be in
        // place before the state change that reads it.
        Stored(c.tutorial ? -1 : 0);
        game->ChangeGameState(c.state);
        std::string shown;
        for (auto* r : roots) shown += Shown(*r) ? '1' : '0';
        EXPECT_EQ(shown, c.shown) << GameStateName(c.state) << (c.tutorial ? " in the tutorial" : "");
        // The tutorial's own root is up in all the tutorial rows, the crash included, and down in
        // all the others.
        EXPECT_EQ(Shown(handler->mTutorialUI), c.tutorial);
    }
}

TEST_F(ScreenControllerTest, TheTutorialLeavesTheMenuUpWhileWaitingForTheFirstTouch) {
    handler->mGDPRDialog.Reset();
    Stored(-1);
    // Asking for the menu in the tutorial ends in ReadyToPlay with the menu still up. Going
    // through a full second state change would have hidden it, because ReadyToPlay in the tutorial
    // shows none of the usual screens.
    game->ChangeGameState(GameState::MainMenu);
    EXPECT_TRUE(Shown(handler->mMainUIPanel));
    EXPECT_TRUE(Shown(handler->mTutorialUI));
    EXPECT_EQ(game->gameState, GameState::ReadyToPlay) << "stored straight, without a second screen change";
}

TEST_F(ScreenControllerTest, TheConsentNoticeComesOnceAndHoldsTheMusicBack) {
    LocalDataManager& store = LocalDataManager::Instance();
    ASSERT_FALSE(store.GDPRAsked());
    // Without this, music already playing would hide whether the menu held it back.
    sound->StopMusic();  // the sound controller starts it when it starts in the menu
    game->ChangeGameState(GameState::MainMenu);
    EXPECT_TRUE(Shown(handler->mGDPRDialog));
    EXPECT_TRUE(store.GDPRAsked()) << "stored when shown";
    // Showing the notice is enough to set both the stored flag and the network's consent; no
    // button has been pressed yet.
    EXPECT_TRUE(dl::Services::BuiltInAds().Consent());
    EXPECT_FALSE(Playing(sound->musicSource[0]));

    dl::UiActions::Invoke("UIHandler.DismissGDPRView");
    EXPECT_FALSE(Shown(handler->mGDPRDialog));
    EXPECT_EQ(game->gameState, GameState::ReadyToPlay) << "dismissing starts the game";

    // The second visit to the menu finds the flag in the save, so the notice stays away and the
    // music is free to start.
    game->ChangeGameState(GameState::MainMenu);
    EXPECT_FALSE(Shown(handler->mGDPRDialog));
    EXPECT_TRUE(Playing(sound->musicSource[0]));
    game->ChangeGameState(GameState::ReadyToPlay);
    EXPECT_FALSE(Playing(sound->musicSource[0])) << "driving stops the music";

    // Opening the notice by its button ignores the stored flag. The state moves to the garage
    // first, so that ReadyToPlay after dismissing must come from the dismissal itself.
    dl::UiActions::Invoke("UIHandler.LaunchGDPRView");
    EXPECT_TRUE(Shown(handler->mGDPRDialog));
    game->ChangeGameState(GameState::Garage);
    dl::UiActions::Invoke("UIHandler.DismissGDPRView");
    EXPECT_EQ(game->gameState, GameState::ReadyToPlay) << "also when opened again";
}

// Leaving the success screen counts the level as done, whether by NextLevel or by way of the
// garage, but going to the garage from the menu does not. While driving or after a crash the
// garage is refused and the state stays as it was.
TEST_F(ScreenControllerTest, ButtonsMoveTheGameOn) {
    handler->mGDPRDialog.Reset();
    struct Case {
        const char* op;
        GameState from, to;
        int levelChange;
    } cases[] = {
        {"UIHandler.DismissMainMenuAndLaunchReadyToStart", GameState::MainMenu, GameState::ReadyToPlay, 0},
        {"UIHandler.RestartStage", GameState::Failed, GameState::ReadyToPlay, 0},
        {"UIHandler.RestartLevel", GameState::Failed, GameState::ReadyToPlay, 0},
        {"UIHandler.NextLevel", GameState::Success, GameState::MainMenu, 1},
        {"UIHandler.LaunchGarage", GameState::Success, GameState::Garage, 1},
        {"UIHandler.LaunchGarage", GameState::MainMenu, GameState::Garage, 0},
        {"UIHandler.LaunchGarage", GameState::Failed, GameState::Failed, 0},
        {"UIHandler.LaunchGarage", GameState::Playing, GameState::Playing, 0},
        {"UIHandler.LaunchMainMenu", GameState::Garage, GameState::MainMenu, 0},
        {"UIHandler.LaunchMainMenu", GameState::Playing, GameState::MainMenu, 0},
    };
    for (const Case& c : cases) {
        game->ChangeGameState(c.from);
        // Read after entering the starting state, so that only what the operation itself does to
        // the level is compared.
        const int level = game->currentLevel;
        // Invoke reports whether the name is known, not whether the state changed: the refused
        // garage rows must return true here as well.
        ASSERT_TRUE(dl::UiActions::Invoke(c.op)) << c.op;
        EXPECT_EQ(game->gameState, c.to) << c.op << " from " << GameStateName(c.from);
        EXPECT_EQ(game->currentLevel, level + c.levelChange) << c.op;
        // A new level must reach the save at once, not only the running game.
        if (c.levelChange) EXPECT_EQ(LocalDataManager::Instance().CurrentLevel(), game->currentLevel) << "stored";
    }
}

TEST_F(ScreenControllerTest, SettingsTogglesAreKeptInTheSaveFile) {
    handler->mSettingsView = Place("ui/SettingsView");
    // The handler's toggles are bound by hand to the placed panel, by full path from the canvas
    // down, so renaming a row in the template breaks this lookup.
    handler->soundToggle = world->Find("UICanvas/SettingsView/Panel/SoundRow/Toggle")->GetComponent<dl::Toggle>();
    handler->musicToggle = world->Find("UICanvas/SettingsView/Panel/MusicRow/Toggle")->GetComponent<dl::Toggle>();
    handler->hapticToggle = world->Find("UICanvas/SettingsView/Panel/VibrationRow/Toggle")->GetComponent<dl::Toggle>();
    // Hidden again after the binding, so that it is the launch operation that has to show it.
    handler->mSettingsView->SetActive(false);
    game->ChangeGameState(GameState::MainMenu);
    dl::UiActions::Invoke("UIHandler.LaunchSettingsView");
    ASSERT_TRUE(Shown(handler->mSettingsView));
    EXPECT_TRUE(handler->soundToggle->IsOn());

    // Clicked as the player does: the toggle flips, its handler stores the new value.
    handler->soundToggle->HandleClick();
    handler->musicToggle->HandleClick();
    handler->hapticToggle->HandleClick();
    EXPECT_FALSE(handler->soundToggle->IsOn());
    EXPECT_FALSE(handler->musicToggle->IsOn());
    EXPECT_FALSE(Playing(sound->musicSource[0])) << "music off stops it at once";

    // What the next run of the game reads from the file.
    ProgressRecord reread(dl::Platform::DataFolder() + "/data.dat");
    // A second record reads the file itself instead of asking the running LocalDataManager, so a
    // value changed only in memory would fail here. The shadows were not clicked and must still be
    // at their stored off.
    reread.Load();
    EXPECT_FALSE(reread.SoundOn());
    EXPECT_FALSE(reread.MusicOn());
    EXPECT_FALSE(reread.HapticOn());
    EXPECT_FALSE(reread.ShadowsAndroidOn());

    handler->musicToggle->HandleClick();
    EXPECT_TRUE(Playing(sound->musicSource[0])) << "music back on plays without a state change";
    dl::UiActions::Invoke("UIHandler.DismissSettingsView");
    EXPECT_FALSE(Shown(handler->mSettingsView));

    // The stored value is changed behind the toggle's back. The update call is what carries it
    // over to the widget, the opposite way from a click.
    LocalDataManager::Instance().SetSoundOn(true);
    handler->UpdateSettingsButtons();
    EXPECT_TRUE(handler->soundToggle->IsOn()) << "the toggle shows the stored value";
}

TEST_F(ScreenControllerTest, TheSettingsPanelIsWorkedWithTheKeysAndShowsWhereTheFocusIs) {
    handler->mSettingsView = Place("ui/SettingsView");
    handler->soundToggle = world->Find("UICanvas/SettingsView/Panel/SoundRow/Toggle")->GetComponent<dl::Toggle>();
    handler->mSettingsView->SetActive(false);
    game->ChangeGameState(GameState::MainMenu);
    dl::UiActions::Invoke("UIHandler.LaunchSettingsView");
    Step();
    dl::SceneObject* frame = handler->mSettingsView->FindChild("FocusFrame");
    ASSERT_NE(frame, nullptr);
    // Holds the key for one frame only, so that it counts as a single press, then runs two more
    // frames for the focus and the labels to follow before anything is checked.
    auto key = [&](dl::Key k) {
        dl::Input::Get().SetKey(k, true);
        Step();
        dl::Input::Get().SetKey(k, false);
        Step(2);
    };
    // The frame is moved under the control that has the focus, so its parent's name tells where
    // the focus is. An empty name means that no frame can be seen.
    auto framed = [&] { return frame->ActiveInHierarchy() && frame->Parent() ? frame->Parent()->Name() : ""; };
    EXPECT_EQ(framed(), "") << "no frame before a key";
    key(dl::Key::Down);
    EXPECT_EQ(framed(), "Toggle") << "the first switch, sound";
    // The rows name their switch alike, so only the grandparent tells that this is the sound one.
    EXPECT_EQ(frame->Parent()->Parent()->Name(), "SoundRow");
    key(dl::Key::Enter);
    // One press of Enter must flip the switch exactly once: flipped twice, the sound would be back
    // on, and a press passed on to DONE would have closed the panel.
    EXPECT_FALSE(LocalDataManager::Instance().SoundOn()) << "Enter flips the framed switch";
    EXPECT_FALSE(handler->soundToggle->IsOn());
    EXPECT_TRUE(Shown(handler->mSettingsView)) << "and does not press DONE as well";
    // The switch off shows OFF alone, also once the panel is opened again.
    for (int open = 0; open < 2; ++open) {
        // The first round looks at the labels right after the key, the second after closing and
        // opening the panel. Reopening sets the toggle from the save, which must not bring the ON
        // label back beside OFF. Each round ends with a reopened panel, as the check after the
        // loop needs.
        EXPECT_FALSE(world->Find("UICanvas/SettingsView/Panel/SoundRow/Toggle/On/Label")->GetComponent<dl::Text>()->Shown());
        EXPECT_TRUE(world->Find("UICanvas/SettingsView/Panel/SoundRow/Toggle/Off")->GetComponent<dl::Text>()->Shown());
        dl::UiActions::Invoke("UIHandler.DismissSettingsView");
        Step();
        dl::UiActions::Invoke("UIHandler.LaunchSettingsView");
        Step();
    }
    EXPECT_FALSE(frame->ActiveInHierarchy()) << "reopened: no focus until a key";
}

TEST_F(ScreenControllerTest, TheFirstKeyFramesTheMainButtonOfTheMenuAndOfTheConsentNotice) {
    struct Case {
        const char* screen;
        const char* button;  // the frame rides on it once framed
    } cases[] = {{"ui/MainMenu", "Play"}, {"ui/ConsentDialog", "Panel/Accept"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        dl::SceneObject* root = Place(c.screen);
        Step();
        // Before any key the frame sits directly under the screen's root. Once a button is framed
        // it is found below that button instead, which is what the longer path further down relies
        // on.
        EXPECT_FALSE(root->FindChild("FocusFrame")->ActiveSelf()) << "no frame before a key";
        dl::Input::Get().SetKey(dl::Key::Down, true);
        Step();
        dl::Input::Get().SetKey(dl::Key::Down, false);
        Step();
        dl::SceneObject* frame = root->FindChild(std::string(c.button) + "/FocusFrame");
        ASSERT_NE(frame, nullptr) << "the frame is not on " << c.button;
        EXPECT_TRUE(frame->ActiveInHierarchy());
        // The screen is removed, with a frame for that to take effect, before the next one is
        // placed, so that only one screen at a time is there to take the key.
        world->Destroy(root);
        Step();
    }
}

TEST_F(ScreenControllerTest, ShadowsChangeTheGraphicsOnlyOnAndroid) {
    dl::SceneObject* row = Place("ui/SettingsView")->FindChild("Panel/ShadowsRow");
    handler->shadowsAndroidSetting = row;
    handler->shadowsAndroidToggle = row->FindChild("Toggle")->GetComponent<dl::Toggle>();
    // Called by hand because the row and its toggle are bound only now, and hiding the row is
    // decided in Start.
    handler->Start();
    EXPECT_FALSE(row->ActiveSelf()) << "the row is for Android only";
    const int quality = dl::RenderSettings::QualityLevel();
    // The setting starts off and flips three times in this test: on under desktop, where it is
    // stored but the quality stays as it was, then off and on again under Android, where the
    // graphics follow.
    handler->ToggleShadowsAndroid();
    EXPECT_TRUE(LocalDataManager::Instance().ShadowsAndroidOn());
    EXPECT_EQ(dl::RenderSettings::QualityLevel(), quality);

    dl::Platform::SetKind(dl::PlatformKind::Android);
    handler->ToggleShadowsAndroid();
    // Shadows off means quality level 0 and a distance of 0; on again means level 1 and a distance
    // of 100.
    EXPECT_EQ(dl::RenderSettings::QualityLevel(), 0);
    EXPECT_EQ(dl::RenderSettings::ShadowDistance(), 0);
    handler->ToggleShadowsAndroid();
    EXPECT_EQ(dl::RenderSettings::QualityLevel(), 1);
    EXPECT_EQ(dl::RenderSettings::ShadowDistance(), 100);
    // The platform kind is shared by the whole process, so it has to be put back for the tests
    // that run after this one.
    dl::Platform::SetKind(dl::PlatformKind::Desktop);

    // With the toggle's reference empty the call must leave the stored value alone rather than
    // flip it unseen.
    handler->shadowsAndroidToggle.Reset();
    const bool before = LocalDataManager::Instance().ShadowsAndroidOn();
    handler->ToggleShadowsAndroid();
    EXPECT_EQ(LocalDataManager::Instance().ShadowsAndroidOn(), before) << "without its toggle nothing flips";
}

TEST_F(ScreenControllerTest, TheHealthSliderFollowsTheCar) {
    // The slider has to be below the game UI before Start runs, since that is where the handler
    // looks for it.
    dl::SceneObject* bar = world->CreateObject("Bar", handler->mGameUI.Get());
    auto* slider = bar->AddComponent<dl::Slider>();
    handler->Start();
    ASSERT_EQ(handler->HealthSliderWidget(), slider);
    slider->SetValue(1);
    // A difference of 0.0005 lies under the threshold of 0.001, so the slider keeps exactly 1. The
    // drop to 0.95 after it is well above and is taken over in one frame.
    game->carHealth = 0.9995f;
    Step();
    EXPECT_EQ(slider->Value(), 1) << "within 0.001 it stays";
    game->carHealth = 0.95f;
    Step();
    EXPECT_FLOAT_EQ(slider->Value(), 0.95f);
}

TEST_F(ScreenControllerTest, VolumeButtonsStepByTenthsWithinTheRangeAndKeepTheSetting) {
    // The player's settings outlive a single test, so they are reset here for a known start at
    // full volume and again at the end for whoever comes next.
    dl::PlayerSettingsStore::Reset();
    dl::SceneObject* panel = Place("ui/SettingsView");
    Step();
    auto* row = panel->FindChild("Panel/MusicVolumeRow")->GetComponent<VolumeRow>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->valueText->GetText(), "100%");
    // The middle part of the name picks the volume, so the rows share one component type but
    // answer to their own operations. Two presses go from 1 to 0.9 to 0.8.
    ASSERT_TRUE(dl::UiActions::Invoke("VolumeRow.Music.Down"));
    ASSERT_TRUE(dl::UiActions::Invoke("VolumeRow.Music.Down"));
    EXPECT_FLOAT_EQ(dl::PlayerSettingsStore::Get().musicVolume, 0.8f);
    EXPECT_EQ(dl::PlayerSettingsStore::Get().masterVolume, 1) << "only its own volume";
    EXPECT_EQ(row->valueText->GetText(), "80%");
    EXPECT_FLOAT_EQ(row->bar->Value(), 0.8f);
    // From 0.8 eight presses reach the bottom and the other four push against it. The comparison
    // is exact, so a small float remainder left by repeated steps of a tenth would fail as well.
    for (int i = 0; i < 12; ++i) dl::UiActions::Invoke("VolumeRow.Music.Down");
    EXPECT_EQ(dl::PlayerSettingsStore::Get().musicVolume, 0) << "never below silence";
    // The effects volume is already full, so each of these presses has to be stopped at the upper
    // end.
    for (int i = 0; i < 12; ++i) dl::UiActions::Invoke("VolumeRow.Effects.Up");
    EXPECT_EQ(dl::PlayerSettingsStore::Get().effectsVolume, 1) << "never above full";
    dl::PlayerSettingsStore::Reset();
}

TEST_F(ScreenControllerTest, TheLanguageRowStepsThroughTheLanguagesAndTheScreensFollowAtOnce) {
    dl::PlayerSettingsStore::Reset();
    ::setenv("LC_ALL", "C.UTF-8", 1);  // the system's language: English
    // The language is started after the environment is set, since the "System" choice takes its
    // language from there.
    dl::i18n::StartLanguage(DRIFTLINE_TEST_LOCALE_DIR);
    dl::SceneObject* panel = Place("ui/SettingsView");
    Step();
    auto* row = panel->FindChild("Panel/LanguageRow")->GetComponent<LanguageRow>();
    auto* title = panel->FindChild("Panel/Title")->GetComponent<dl::Text>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->valueText->GetText(), "System");
    // The choices form a ring with "System", stored as an empty setting, between Russian and
    // English. Next from "System" gives "en", Previous wraps round to "ru", and Next from there
    // comes back. On "System" the title is English because the environment asks for it.
    struct Press {
        const char* op;
        const char* setting;
        const char* value;  // as the row shows it
        const char* title;  // the panel's title in the language that follows
    } steps[] = {
        {"LanguageRow.Next", "en", "English", "SETTINGS"},
        {"LanguageRow.Next", "de", "Deutsch", "EINSTELLUNGEN"},
        {"LanguageRow.Next", "fr", "Fran\u00e7ais", "R\u00c9GLAGES"},
        {"LanguageRow.Previous", "de", "Deutsch", "EINSTELLUNGEN"},
        {"LanguageRow.Previous", "en", "English", "SETTINGS"},
        {"LanguageRow.Previous", "", "System", "SETTINGS"},
        {"LanguageRow.Previous", "ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439", "\u041d\u0410\u0421\u0422\u0420\u041e\u0419\u041a\u0418"},
        {"LanguageRow.Next", "", "System", "SETTINGS"},
    };
    for (const Press& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " to '" + s.setting + "'");
        ASSERT_TRUE(dl::UiActions::Invoke(s.op));
        // One frame is all the open panel gets to change its labels; it is not closed or opened
        // again.
        Step();
        EXPECT_EQ(dl::PlayerSettingsStore::Get().language, s.setting) << "kept in the player's settings";
        // Each language is listed under its own name, so this text does not depend on the language
        // in use, unlike the title.
        EXPECT_EQ(row->valueText->GetText(), s.value);
        EXPECT_EQ(title->ShownText(), s.title) << "the open panel relabels at once";
    }
    // "System" itself is shown in the language in use.
    ::setenv("LC_ALL", "pl_PL.UTF-8", 1);
    // Started a second time so that the changed environment is read. The last press left the
    // setting on "System", so Polish applies to the title and to the word for "System" itself.
    // That is seen in the shown text, which is the translated one.
    dl::i18n::StartLanguage(DRIFTLINE_TEST_LOCALE_DIR);
    Step();
    EXPECT_EQ(row->valueText->ShownText(), "Systemowy");
    EXPECT_EQ(title->ShownText(), "USTAWIENIA");
    // The language, the environment variable and the stored setting all reach beyond this test, so
    // each is put back for the ones that follow.
    dl::i18n::StopLanguage();
    dl::i18n::UseSource();
    ::unsetenv("LC_ALL");
    dl::PlayerSettingsStore::Reset();
}

TEST_F(ScreenControllerTest, TheWebPagesAreTheOnesInTheSettings) {
    std::vector<std::string> opened;
    // Takes the place of the real launcher: it notes each address in order and reports success, so
    // no browser opens.
    dl::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const dl::Settings& settings = dl::Settings::Current();
    dl::UiActions::Invoke("UIHandler.LaunchTermsOfService");
    dl::UiActions::Invoke("UIHandler.LaunchPrivacyPolicy");
    dl::SceneObject* success = Place("ui/LevelSuccess", false);
    auto* rate = success->GetComponent<SuccessUI>();
    // The same answer is given on three platforms. The desktop comes first and must add nothing,
    // so the list holds terms, privacy, the Android store and the iOS store, four entries for five
    // calls.
    for (dl::PlatformKind kind : {dl::PlatformKind::Desktop, dl::PlatformKind::Android, dl::PlatformKind::IPhone}) {
        dl::Platform::SetKind(kind);
        rate->RateMeYes();
    }
    dl::Platform::SetKind(dl::PlatformKind::Desktop);
    // The launcher refers to the local list by reference, so it must be taken away before the test
    // returns.
    dl::SetUrlLauncher({});
    EXPECT_EQ(opened, (std::vector<std::string>{settings.termsOfServiceUrl, settings.privacyPolicyUrl,
                                                settings.androidStoreUrl, settings.iosStoreUrl}))
        << "no store page on a desktop";
    EXPECT_TRUE(LocalDataManager::Instance().RateMeClicked());
}

// The notice and the settings panel offer their web pages only where a real
// address is set: the shipped settings hold placeholders, so the real screens show
// no such button; with real addresses both come back.
TEST_F(ScreenControllerTest, PageButtonsShowOnlyWhereARealAddressIsSet) {
    dl::SceneObject* notice = Place("ui/ConsentDialog", false);
    dl::SceneObject* panel = Place("ui/SettingsView", false);
    handler->mGDPRDialog = notice;
    handler->mSettingsView = panel;
    // Finds the buttons by the operations bound to them, not by name or place, so the template can
    // be rearranged freely. Inactive buttons are included; otherwise the hidden ones this test is
    // about would drop out of the result.
    auto pageButtons = [](dl::SceneObject* screen) {
        std::vector<dl::Button*> buttons, pages;
        screen->GetComponentsInChildren<dl::Button>(buttons, true);
        for (dl::Button* b : buttons)
            for (const std::string& op : b->onClick)
                if (op == "UIHandler.LaunchTermsOfService" || op == "UIHandler.LaunchPrivacyPolicy") pages.push_back(b);
        return pages;
    };
    // Both screens must hold two such buttons to begin with, or the loops further down would pass
    // without checking anything.
    ASSERT_EQ(pageButtons(notice).size(), 2u);
    ASSERT_EQ(pageButtons(panel).size(), 2u);
    // A copy and not a reference, because the current settings are replaced below and have to be
    // put back from it.
    const dl::Settings shipped = dl::Settings::Current();
    ASSERT_FALSE(dl::IsRealWebAddress(shipped.termsOfServiceUrl)) << "the shipped address is a placeholder";

    game->ChangeGameState(GameState::MainMenu);  // the first menu shows the notice
    ASSERT_TRUE(Shown(handler->mGDPRDialog));
    dl::UiActions::Invoke("UIHandler.LaunchSettingsView");
    // Looks at each button's own flag, so a button left on inside a screen that happens to be
    // hidden would still be caught.
    for (dl::SceneObject* screen : {notice, panel})
        for (dl::Button* b : pageButtons(screen)) EXPECT_FALSE(b->Object().ActiveSelf()) << screen->Name();

    dl::Settings real = shipped;
    real.termsOfServiceUrl = "https://driftline.games/terms";
    real.privacyPolicyUrl = "https://driftline.games/privacy";
    dl::Settings::SetCurrent(real);
    // Both screens are opened again after the settings change, because the buttons are shown or
    // hidden as a screen opens.
    dl::UiActions::Invoke("UIHandler.LaunchGDPRView");
    dl::UiActions::Invoke("UIHandler.LaunchSettingsView");
    // Put back before the checks. The buttons keep what was decided when their screens opened, and
    // later tests find the shipped settings.
    dl::Settings::SetCurrent(shipped);
    for (dl::SceneObject* screen : {notice, panel})
        for (dl::Button* b : pageButtons(screen)) EXPECT_TRUE(b->Object().ActiveSelf()) << screen->Name();
}

// The notice says what this build does: no ad network is built in, nothing leaves
// the machine, and no identifier of the device is used for ads.
TEST_F(ScreenControllerTest, TheDataNoticeSaysNothingIsSent) {
    dl::SceneObject* notice = Place("ui/ConsentDialog");
    std::string words;
    std::vector<dl::Text*> texts;
    // Inactive texts are read too, so a sentence hidden at first is held to the same rule.
    notice->GetComponentsInChildren<dl::Text>(texts, true);
    // The line break keeps the end of one text from joining the start of the next into a phrase
    // that is not on the screen.
    for (dl::Text* t : texts) words += t->GetText() + "\n";
    EXPECT_NE(words.find("Nothing is sent anywhere"), std::string::npos) << words;
    EXPECT_NE(words.find("on this computer"), std::string::npos) << words;
    // Wording that would be untrue here. Each phrase is searched for in all the texts together, so
    // it must not turn up in any of them, buttons included.
    for (const char* untrue : {"identifier", "shows rewarded videos from an ad network", "you agree"})
        EXPECT_EQ(words.find(untrue), std::string::npos) << untrue;
}
