// The screens' tests run on the game fixture (a world, GameData, its sound
// controller, every component type) with a canvas carrying a UIHandler whose
// roots are plain objects, and the stored level set past the tutorial. Real screen
// templates can be placed on the canvas with Place().
#pragma once
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderComponents.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiRegistration.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/UIHandler.h"
#include "tests/game/core/GameFixture.h"

class ScreensFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LocalDataManager::Instance().SetCurrentLevel(0);
        canvas = world->CreateObject("UICanvas");
        canvas->SetTag("uicanvas");
        canvas->AddComponent<dl::Canvas>();
        handler = canvas->AddComponent<UIHandler>();
        const char* names[] = {"MainMenu", "LevelInfo", "ControlInfo", "CrashUI", "SuccessUI",
                               "GameUI",   "StageSuccessUI", "GarageUI", "TutorialUI", "GDPRDialog"};
        dl::Ref<dl::SceneObject>* fields[] = {&handler->mMainUIPanel, &handler->mLevelInfo,   &handler->mControlInfo,
                                              &handler->mCrashUI,     &handler->mSuccessUI,   &handler->mGameUI,
                                              &handler->mStageSuccessUI, &handler->mGarageUI, &handler->mTutorialUI,
                                              &handler->mGDPRDialog};
        for (int i = 0; i < 10; ++i) {
            dl::SceneObject* root = world->CreateObject(names[i], canvas);
            root->SetActive(false);
            *fields[i] = root;
        }
        game->uiHandler = handler;
        Step();
    }
    void TearDown() override {
        dl::UiActions::Clear();
        GameFixture::TearDown();
    }

    // A screen template placed under the canvas, shown unless asked otherwise.
    dl::SceneObject* Place(const std::string& templateName, bool shown = true) {
        dl::SceneObject* o = world->Instantiate(templateName, {}, dl::Quat::Identity(), canvas);
        EXPECT_NE(o, nullptr) << templateName;
        if (o) o->SetActive(shown);
        return o;
    }
    static bool Shown(const dl::Ref<dl::SceneObject>& o) { return o && o->ActiveSelf(); }
    void Stored(int level) { LocalDataManager::Instance().SetCurrentLevel(level); }

    dl::SceneObject* canvas = nullptr;
    UIHandler* handler = nullptr;
};
