// What the garage tests run in: the game fixture's world with every component type,
// the 24 real car templates and their preview cars, a main camera with its follow
// component, the player's car on a start marker, the garage room's stand and camera
// marker, and the real garage screen (hidden) under a canvas, shown and hidden as
// the screen controller does. A recording ad network stands in for the videos.
#pragma once
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/render/Camera.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Text.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/ui/garage/CarPreviewBtn.h"
#include "game/ui/garage/GarageUI.h"
#include "app/Registration.h"
#include "game/save/LocalDataManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/RecordingAds.h"

using dltest::RecordingAds;

class GarageFixture : public dltest::GameWorld {
protected:
    void SetUp() override {
        dl::Services::SetAds(&ads);
        dltest::GameWorld::SetUp();
        RegisterAllComponents();
        dl::Input::Get().SetScreenSize(1280, 720);
        mainCamera = cameraObject->GetComponent<dl::Camera>();
        follow = camera;

        for (int i = 0; i < GameData::NumberOfCars; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "cars/Car%02d", i + 1);
            game->carTemplates.push_back(dl::TemplateRef{name});
        }
        previews = world->CreateObject("PreviewCars", gameDataObject);
        previews->SetActive(false);
        game->previewCarsObject = previews;
        game->PreloadGarageCars(0, GameData::NumberOfCars - 1);
        LocalDataManager& store = LocalDataManager::Instance();
        game->carCost = store.CurrentCarCost();
        game->coins = store.Coins();
        game->currentCarIndex = store.CurrentCar();

        world->CreateObject("CarStart")->SetTag("carmain");
        game->CreateTheCar();

        room = world->CreateObject("GarageStand");
        room->transform.SetPosition({-8000, 0, 8000});
        stand = world->CreateObject("CarStandingBase", room);
        stand->transform.SetLocalPosition({0, 0.3f, 0});
        marker = world->CreateObject("GarageCameraPosition");
        marker->transform.SetPosition({-8000, 3.4f, 7989.5f});
        marker->transform.SetEulerAngles({12, 0, 0});

        dl::SceneObject* canvasObject = world->CreateObject("UICanvas");
        canvasObject->AddComponent<dl::Canvas>();
        canvasObject->AddComponent<dl::UiRect>();
        holder = world->CreateObject("Screens", canvasObject);
        holder->SetActive(false);
        root = world->Instantiate("ui/GarageScreen", {}, dl::Quat::Identity(), holder);
        EXPECT_NE(root, nullptr);
        root->SetActive(false);
        holder->SetActive(true);
        garage = root->GetComponent<GarageUI>();
        Step();
    }
    // Stores ownership: `owned` car indices at level 0 (the rest locked), coins and price.
    void Own(const std::vector<int>& owned, int coins = 0, int carCost = 250) {
        LocalDataManager& store = LocalDataManager::Instance();
        for (int i = 0; i < GameData::NumberOfCars; ++i) store.SetCarLevel(i, -1);
        for (int i : owned) store.SetCarLevel(i, 0);
        store.SetCoins(coins);
        store.SetCurrentCarCost(carCost);
        game->coins = coins;
        game->carCost = carCost;
    }
    void Show() {
        root->SetActive(true);
        Step();
    }
    void Hide() { root->SetActive(false); }
    dl::SceneObject* Preview(int i) { return game->GetPreviewCar(i); }
    bool ShownBlack(int i) {
        CarController3* c = Preview(i)->GetComponent<CarController3>();
        return c->doubleBody && !c->CarBody->ActiveSelf();
    }
    // What the stand view says of the selected car's level: "CAR LOCKED", or "stars N"
    // with N of the five stars filled.
    std::string LevelShown() {
        if (root->FindChild("StandArea/LevelText")->ActiveInHierarchy())
            return root->FindChild("StandArea/LevelText/Text")->GetComponent<dl::Text>()->GetText();
        dl::SceneObject* stars = root->FindChild("StandArea/LevelStars");
        if (!stars->ActiveInHierarchy()) return "nothing";
        int filled = 0;
        for (int k = 1; k <= 5; ++k) filled += stars->FindChild("Star" + std::to_string(k) + "/Filled")->ActiveSelf();
        return "stars " + std::to_string(filled);
    }
    dl::SceneObject* Button(int i) { return garage->theButtons.at(i).Get(); }
    float ButtonAlpha(int i) { return Button(i)->GetComponent<dl::Image>()->color.a; }
    int OwnedCount() { return LocalDataManager::Instance().NumberOfCarsOpen(); }
    int DrivingModel() { return game->currentCar->GetComponent<CarController3>()->myCarIndex; }

    RecordingAds ads;
    // The pointers below are borrowed from the world and are valid only between SetUp and
    // TearDown.
    dl::Camera* mainCamera = nullptr;
    CameraControl* follow = nullptr;
    dl::SceneObject* previews = nullptr;
    dl::SceneObject* room = nullptr;
    dl::SceneObject* stand = nullptr;
    dl::SceneObject* marker = nullptr;
    dl::SceneObject* holder = nullptr;
    dl::SceneObject* root = nullptr;
    GarageUI* garage = nullptr;
};
