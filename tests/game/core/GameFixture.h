// A world with a headless audio system, a data folder of its own, the game's
// component types, a main camera and a GameData object carrying the sound
// controller with the game's clips — what the game scene gives these parts.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/core/Registration.h"
#include "game/save/LocalDataManager.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("dl_game_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        dl::Platform::SetDataFolder(dataDir.string());
        dl::Log::SetEchoToStderr(false);
        RegisterGameComponents();
        audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
        audio->SetClipFolder(std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/sounds");
        dl::AudioSystem::SetCurrent(audio.get());
        world = std::make_unique<dl::World>(DRIFTLINE_TEST_CONTENT_DIR);
        dl::SceneObject* camera = world->CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        gameObject = world->CreateObject("GameData");
        game = gameObject->AddComponent<GameData>();
        // Tests drive GameData's operations themselves; its loading sequence is
        // exercised by the start-up tests.
        game->SetEnabled(false);
        sound = gameObject->AddComponent<SoundController>();
        sound->engineIdleSFX = {"engine_idle"};
        sound->engineLowGasSFX = {"engine_lowgas"};
        sound->engineSFX = {"engine_full"};
        sound->skidSFX = "skid";
        sound->crashSFX = "crash";
        sound->explodeSFX = "explosion";
        sound->CoinSFX = "coin";
        sound->boxShatterSFX = "box_shatter";
        sound->carhitConeSFX = {"cone_hit_1", "cone_hit_2", "cone_hit_3"};
        sound->carhitSFX = {"car_hit_1", "car_hit_2"};
        sound->musicSFX = {"music_menu", "music_win"};
        game->SoundController = sound;
        Step();  // sources are built when the controller starts
    }
    void TearDown() override {
        world.reset();
        GameData::data = nullptr;
        dl::AudioSystem::SetCurrent(nullptr);
        audio.reset();
        dl::Input::Get().ReleaseAll();
        dl::Input::Get().BeginFrame();
        dl::Log::SetEchoToStderr(true);
        std::filesystem::remove_all(dataDir);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            dl::Input::Get().BeginFrame();
            world->Step(1.0f / 60.0f);
            audio->Update(1.0 / 60.0);
        }
    }
    static bool Playing(const SoundController::Source& s) { return s && s->IsPlaying(); }

    std::filesystem::path dataDir;
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    dl::SceneObject* gameObject = nullptr;
    GameData* game = nullptr;
    SoundController* sound = nullptr;
};
