// The content tests' world: set up and torn down per test, with the game's own frame
// (app RunFrame) so that the templates run exactly as they do in the headless game.
#include "tests/content/ContentFixture.h"

#include <algorithm>
#include <unistd.h>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"

namespace fs = std::filesystem;

namespace contenttest {

namespace {
const fs::path kTemplates = fs::path(DRIFTLINE_TEST_CONTENT_DIR) / "templates";

// The path below the templates folder without its extension, with forward slashes on every
// platform: templates/cars/Car01.json becomes "cars/Car01".
std::string NameOf(const fs::path& file) {
    std::string name = fs::relative(file, kTemplates).replace_extension().generic_string();
    return name;
}
}  // namespace

std::vector<std::string> AllTemplateNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kTemplates))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(NameOf(entry.path()));
    // Directory iteration has no set order; sorting makes the list the same on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemplateNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    // Looks in this one folder and not below it. The names still start at the templates folder, so
    // "cars" yields "cars/Car01", not "Car01".
    for (const auto& entry : fs::directory_iterator(kTemplates / folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(NameOf(entry.path()));
    std::sort(names.begin(), names.end());
    return names;
}

void ContentFixture::SetUp() {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // saved data.
    dataDir = fs::temp_directory_path() / ("dl_content_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    dl::Platform::SetDataFolder(dataDir.string());
    dl::Platform::SetContentFolder(DRIFTLINE_TEST_CONTENT_DIR);
    dl::Platform::SetKind(dl::PlatformKind::Desktop);
    dl::Log::SetEchoToStderr(false);
    // The listener holds this fixture's address, so TearDown must remove it by its token before
    // the fixture is destroyed.
    logToken_ = dl::Log::AddListener([this](std::string_view text, bool isError) {
        if (isError) errors.emplace_back(text);
    });
    RegisterAllComponents();
    audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    audio->SetClipFolder(std::string(DRIFTLINE_TEST_CONTENT_DIR) + "/sounds");
    dl::AudioSystem::SetCurrent(audio.get());
    NewWorld();
}

void ContentFixture::NewWorld() {
    // Physics was built on the world and the world on the context, so they go in the reverse
    // order. The static GameData pointer is cleared too, or the new world would start with the old
    // world's game data.
    physics.reset();
    world.reset();
    context.reset();
    GameData::data = nullptr;
    context = std::make_unique<dl::EngineContext>();
    world = std::make_unique<dl::World>(DRIFTLINE_TEST_CONTENT_DIR, *context);
    physics = std::make_unique<dl::PhysicsWorld>(*world);
    world->SetSceneTemplate(0, "scenes/LoadingScene");
    world->SetSceneTemplate(1, "scenes/GameScene");
}

void ContentFixture::TearDown() {
    physics.reset();
    world.reset();
    context.reset();
    GameData::data = nullptr;
    // The current audio system is a plain pointer to the object released next, so it is unset
    // first. The log listener goes later still and catches errors logged during the teardown.
    dl::AudioSystem::SetCurrent(nullptr);
    audio.reset();
    dl::Log::RemoveListener(logToken_);
    dl::Log::SetEchoToStderr(true);
    fs::remove_all(dataDir);
}

void ContentFixture::Step(int frames) {
    // Each frame advances a fixed 1/60 of a second whatever the real time, so Step(60) is one
    // second of play.
    for (int i = 0; i < frames; ++i) RunFrame(*world, *audio, kDt, true);
}

// Errors build up across NewWorld calls; only this call clears them.
std::string ContentFixture::TakeErrors() {
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    errors.clear();
    return all;
}

}  // namespace contenttest
