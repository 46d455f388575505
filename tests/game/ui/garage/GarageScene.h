// The real game scene with its garage open, for the window test and the benchmarks:
// a World on the content folder with physics and silent audio, loaded from the
// loading scene to the main menu, then the garage opened as the screen controller
// does (state Garage, its root shown). Frames run as the game's own loop runs them.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/ui/garage/GarageUI.h"

class GarageScene {
public:
    // `dataDir` holds the save file the run starts from.
    GarageScene(const std::string& contentDir, const std::string& dataDir) {
        dl::Platform::SetDataFolder(dataDir);
        dl::Platform::SetContentFolder(contentDir);
        RegisterAllComponents();
        audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
        audio->SetClipFolder(contentDir + "/sounds");
        dl::AudioSystem::SetCurrent(audio.get());
        world = std::make_unique<dl::World>(contentDir);
        physics = std::make_unique<dl::PhysicsWorld>(*world);
        world->SetSceneTemplate(0, "scenes/LoadingScene");
        world->SetSceneTemplate(1, "scenes/GameScene");
        world->LoadScene(0);
    }
    ~GarageScene() {
        physics.reset();
        world.reset();
        dl::AudioSystem::SetCurrent(nullptr);
    }

    void Frame() { RunFrame(*world, *audio, 1.0f / 60.0f, false); }

    // Runs frames (calling `draw` after each) until the loading sequence has ended in the
    // main menu; false if it never does.
    template <class Draw>
    bool ReachMainMenu(Draw draw, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            draw();
            const GameData* game = GameData::data;
            if (game && game->gameState == GameState::MainMenu && game->currentCar && game->Started() &&
                game->RunningSequenceCount() == 0)
                return true;
        }
        return false;
    }
    bool ReachMainMenu() {
        return ReachMainMenu([] {});
    }

    // The garage screen's root, whatever the scene names it.
    dl::SceneObject* GarageRoot() const {
        for (dl::SceneObject* o : world->Objects())
            if (!o->DestroyPending() && o->GetComponent<GarageUI>()) return o;
        return nullptr;
    }

    // Enters state Garage; shows the garage root when no screen controller did.
    dl::SceneObject* OpenGarage() {
        GameData::data->ChangeGameState(GameState::Garage);
        dl::SceneObject* root = GarageRoot();
        if (root && !root->ActiveSelf()) root->SetActive(true);
        return root;
    }
    void CloseGarage() {
        GameData::data->ChangeGameState(GameState::MainMenu);
        if (dl::SceneObject* root = GarageRoot(); root && root->ActiveSelf()) root->SetActive(false);
    }

    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
};
