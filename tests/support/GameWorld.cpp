/*
 * Builds the scene the game's tests run in, moves it forward by hand and takes it down again.
 * SetUp sets the platform's folders first, registers the component types before any object is
 * created, then makes audio, world and physics in that order. From there a test can place a car
 * with SpawnCar, advance time with Step and count the log lines recorded on the way. TearDown also
 * clears the process-wide pointers, which would otherwise outlive the objects they point to.
 */
#include "tests/support/GameWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/services/Services.h"
#include "engine/ui/UiRegistration.h"
#include "game/car/CarCollider.h"
#include "app/Registration.h"
#include "game/level/LevelRegistration.h"

namespace dltest {

void GameWorld::SetUp() {
    folder.emplace("dl_game");
    dataDir = folder->Path() / "data";
    dl::Platform::SetDataFolder(dataDir.string());
    dl::Platform::SetContentFolder(ContentDir());  // textures and settings are read from there
    dl::Platform::SetKind(dl::PlatformKind::Desktop);
    dl::Log::SetEchoToStderr(false);
    // The listener captures this fixture, so the token is kept for TearDown to remove it. Each
    // line lands in exactly one of the two lists.
    logToken_ = dl::Log::AddListener([this](std::string_view text, bool isError) {
        (isError ? errors : infoLines).emplace_back(text);
    });
    dl::RegisterPhysicsComponents();
    dl::RegisterRenderComponents();
    dl::RegisterUiComponents();
    RegisterGameComponents();  // with the car and effects types
    RegisterLevelComponents();

    audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    audio->SetClipFolder(ContentDir() + "/sounds");
    dl::AudioSystem::SetCurrent(audio.get());
    world = std::make_unique<dl::World>(ContentDir());
    physics = std::make_unique<dl::PhysicsWorld>(*world);

    cameraObject = world->CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<dl::Camera>();
    camera = cameraObject->AddComponent<CameraControl>();

    gameDataObject = world->CreateObject("GameData");
    game = gameDataObject->AddComponent<GameData>();
    // GameData::data is set on wake; disabled, it never starts its loading sequence,
    // which would build a level and a car of its own.
    game->SetEnabled(false);
    sound = gameDataObject->AddComponent<::SoundController>();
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
    marks = world->CreateObject("Skidmarks")->AddComponent<SkidMarks>();
    Step();  // sound sources and the skid-mark mesh are built when they start
}

// Physics was built on the world, so it goes first. The world goes while the audio system is still
// current and the listener still records what its destruction logs.
void GameWorld::TearDown() {
    physics.reset();
    world.reset();
    GameData::data = nullptr;
    dl::AudioSystem::SetCurrent(nullptr);
    audio.reset();
    dl::Platform::SetKind(dl::PlatformKind::Desktop);
    dl::Log::RemoveListener(logToken_);
    dl::Log::SetEchoToStderr(true);
    folder.reset();
}

// Step(3) at the default dt advances 3/60 = 0.05 s; a count of zero or less does nothing.
void GameWorld::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        dl::Input::Get().BeginFrame();
        world->Step(dt);
        dl::Services::Tick(*world);
        audio->Update(dt);
    }
}

CarController3* GameWorld::SpawnCar(dl::Vec3 position, float yaw) {
    // Flushing carries out the destroy now, so the old car is gone before its successor is
    // created.
    if (dl::SceneObject* old = game->currentCar.Get()) {
        world->Destroy(old);
        world->FlushDestroys();
    }
    dl::SceneObject* carObject = world->Instantiate("cars/TestCar", position, dl::Quat::Euler(0, yaw, 0));
    if (!carObject) {
        // ADD_FAILURE records the failure without leaving the function, so callers must handle the
        // null.
        ADD_FAILURE() << "the test car template did not load";
        return nullptr;
    }
    CarController3* controller = carObject->GetComponent<CarController3>();
    game->currentCar = carObject;
    game->carHealth = 1;
    camera->Car = carObject;
    // A car without a CarBody, or whose body has no CarCollider, skips this link and is still
    // returned.
    if (CarCollider* forwarder = controller->CarBody ? controller->CarBody->GetComponent<CarCollider>() : nullptr)
        forwarder->carController = controller;
    return controller;
}

// Matches whole lines, not parts: "a" counts 2 in "a", "ab", "a".
int GameWorld::InfoCount(const std::string& text) const {
    return static_cast<int>(std::count(infoLines.begin(), infoLines.end(), text));
}

int GameWorld::ErrorCount(const std::string& text) const {
    return static_cast<int>(std::count(errors.begin(), errors.end(), text));
}

}  // namespace dltest
