#include "tests/game/level/LevelFixture.h"

#include <algorithm>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/services/Services.h"
#include "game/core/Registration.h"
#include "game/level/LevelRegistration.h"

namespace leveltest {

void LevelFixture::SetUp() {
    dataDir = std::filesystem::temp_directory_path() /
              ("dl_level_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    dl::Platform::SetDataFolder(dataDir.string());
    dl::Platform::SetKind(dl::PlatformKind::Desktop);
    dl::Log::SetEchoToStderr(false);
    logToken_ = dl::Log::AddListener([this](std::string_view text, bool isError) {
        (isError ? errors : infoLines).emplace_back(text);
    });
    dl::Services::Reset();
    dl::Services::SetHaptics(&haptics);
    RegisterGameComponents();  // with the car and effects types
    RegisterLevelComponents();
    dl::RegisterPhysicsComponents();
    dl::RegisterRenderComponents();
    dl::Input::Get().SetScreenSize(kScreenWidth, kScreenHeight);
    dl::Gui::SetTarget(&quads);

    audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    audio->SetClipFolder(std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/sounds");
    dl::AudioSystem::SetCurrent(audio.get());
    world = std::make_unique<dl::World>(DRIFTLINE_TEST_CONTENT_DIR);
    physics = std::make_unique<dl::PhysicsWorld>(*world);
    physics->SetGravity({0, 0, 0});

    camera = world->CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<dl::Camera>();
    dl::SceneObject* gameObject = world->CreateObject("GameData");
    game = gameObject->AddComponent<GameData>();
    game->SetEnabled(false);  // GameData::data is set on wake; the loading sequence never starts
    sound = gameObject->AddComponent<::SoundController>();
    sound->CoinSFX = "coin";
    sound->boxShatterSFX = "box_shatter";
    sound->explodeSFX = "explosion";
    sound->crashSFX = "crash";
    sound->carhitConeSFX = {"cone_hit_1", "cone_hit_2", "cone_hit_3"};
    game->SoundController = sound;
    game->gameState = GameState::Playing;
    game->currentStageCoinTarget = 100;  // no stage ends unless a test asks for it

    bystander = world->CreateObject("Bystander");
    Step();  // the sound sources are built when the controller starts
}

void LevelFixture::TearDown() {
    physics.reset();
    world.reset();
    GameData::data = nullptr;
    dl::AudioSystem::SetCurrent(nullptr);
    audio.reset();
    dl::Gui::SetTarget(nullptr);
    dl::Input::Get().ReleaseAll();
    dl::Input::Get().BeginFrame();
    dl::Services::Reset();
    dl::Platform::SetKind(dl::PlatformKind::Desktop);
    dl::Log::RemoveListener(logToken_);
    dl::Log::SetEchoToStderr(true);
    std::filesystem::remove_all(dataDir);
}

void LevelFixture::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        dl::Input::Get().BeginFrame();
        world->Step(dt);
        audio->Update(dt);
    }
}

std::vector<dl::Gui::Rect> LevelFixture::GuiPass() {
    quads.Clear();
    world->RunGuiPass();
    const float h = static_cast<float>(dl::Input::Get().ScreenHeight());
    std::vector<dl::Gui::Rect> rects;
    for (const dl::ScreenQuad& q : quads.Quads()) rects.push_back({q.rect.x, h - q.rect.y - q.rect.height, q.rect.width, q.rect.height});
    return rects;
}

dl::SceneObject* LevelFixture::Place(const std::string& templateName, dl::Vec3 position) {
    const dl::Template* t = world->Templates().Load(templateName);
    if (!t) {
        ADD_FAILURE() << "template " << templateName << " did not load";
        return nullptr;
    }
    return world->Instantiate(*t, position, dl::Quat::Euler(t->root.rotation.value_or(dl::Vec3{})));
}

dl::SceneObject* LevelFixture::CarAt(dl::Vec3 position) {
    if (!car) {
        car = world->CreateObject("CarBody");
        car->SetTag("car");
        car->AddComponent<dl::Rigidbody>()->SetIsKinematic(true);
        car->AddComponent<dl::BoxCollider>()->SetSize({1.6f, 0.9f, 3.2f});
    }
    car->transform.SetPosition(position);
    return car;
}

dl::Contact LevelFixture::ContactWith(dl::SceneObject* other, dl::Vec3 point) {
    dl::Contact c;
    c.other = other;
    c.points[0].point = point;
    c.pointCount = 1;
    return c;
}

int LevelFixture::InfoCount(const std::string& text) const {
    return static_cast<int>(std::count(infoLines.begin(), infoLines.end(), text));
}

}  // namespace leveltest
