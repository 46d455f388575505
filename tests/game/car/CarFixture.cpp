#include "tests/game/car/CarFixture.h"

#include <algorithm>
#include <unistd.h>

#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/services/Services.h"
#include "game/audio/SoundController.h"
#include "game/car/CarCollider.h"
#include "game/core/Registration.h"

void CarFixture::SetUp() {
    dataDir = std::filesystem::temp_directory_path() /
              ("dl_car_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    dl::Platform::SetDataFolder(dataDir.string());
    dl::Platform::SetKind(dl::PlatformKind::Desktop);
    dl::Log::SetEchoToStderr(false);
    logToken_ = dl::Log::AddListener([this](std::string_view text, bool isError) {
        (isError ? errors_ : infoLines).emplace_back(text);
    });
    dl::Services::Reset();
    RegisterGameComponents();  // with the car and effects types
    dl::RegisterPhysicsComponents();
    dl::RegisterRenderComponents();

    audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    audio->SetClipFolder(std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/sounds");
    dl::AudioSystem::SetCurrent(audio.get());
    world = std::make_unique<dl::World>(DRIFTLINE_TEST_CONTENT_DIR);
    physics = std::make_unique<dl::PhysicsWorld>(*world);

    dl::SceneObject* cameraObject = world->CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<CameraControl>();
    dl::SceneObject* gameObject = world->CreateObject("GameData");
    game = gameObject->AddComponent<GameData>();
    // GameData::data is set on wake; disabled, it never starts its loading sequence,
    // which would build a level and a car of its own.
    game->SetEnabled(false);
    sound = gameObject->AddComponent<::SoundController>();
    sound->engineIdleSFX = {"engine_idle"};
    sound->engineLowGasSFX = {"engine_lowgas"};
    sound->engineSFX = {"engine_full"};
    sound->skidSFX = "skid";
    sound->crashSFX = "crash";
    sound->carhitConeSFX = {"cone_hit_1", "cone_hit_2", "cone_hit_3"};
    game->SoundController = sound;
    marks = world->CreateObject("Skidmarks")->AddComponent<SkidMarks>();
    Step();  // sound sources and the skid-mark mesh are built when they start
}

void CarFixture::TearDown() {
    physics.reset();
    world.reset();
    GameData::data = nullptr;
    dl::AudioSystem::SetCurrent(nullptr);
    audio.reset();
    dl::Input::Get().ReleaseAll();
    dl::Input::Get().BeginFrame();
    dl::Services::Reset();
    dl::Log::RemoveListener(logToken_);
    dl::Log::SetEchoToStderr(true);
    std::filesystem::remove_all(dataDir);
}

CarController3* CarFixture::SpawnCar(dl::Vec3 position, float yaw) {
    if (dl::SceneObject* old = game->currentCar.Get()) {
        world->Destroy(old);
        world->FlushDestroys();
    }
    dl::SceneObject* root = world->Instantiate("cars/TestCar", position, dl::Quat::Euler(0, yaw, 0));
    if (!root) {
        ADD_FAILURE() << "the test car template did not load";
        return nullptr;
    }
    car = root->GetComponent<CarController3>();
    game->currentCar = root;
    game->carHealth = 1;
    camera->Car = root;
    if (CarCollider* forwarder = car->CarBody ? car->CarBody->GetComponent<CarCollider>() : nullptr)
        forwarder->carController = car;
    return car;
}

CarController3* CarFixture::SpawnDrivingCar() {
    game->gameState = GameState::MainMenu;
    if (!SpawnCar()) return nullptr;
    Step();  // the car starts
    car->InitDriftingEnabled = false;
    Play();
    return car;
}

void CarFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        dl::Input::Get().BeginFrame();
        world->Step(kDt);
        dl::Services::Tick(*world);
        audio->Update(kDt);
    }
}

int CarFixture::ErrorCount(const std::string& text) const {
    return static_cast<int>(std::count(errors_.begin(), errors_.end(), text));
}
