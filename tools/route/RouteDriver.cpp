/*
 * Replays a script of held inputs on the game's car and returns one sample for each scripted
 * frame. The constructor sets up what all drives share: the data and content folders, the
 * component registration and a headless audio system. Each drive then builds its own engine
 * context, world, GameData and car, and steps them with RunFrame. Folders, current audio and
 * GameData::data are process-wide, so use one driver at a time, and one drive at a time.
 */
#include "tools/route/RouteDriver.h"

#include <filesystem>
#include <unistd.h>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"

namespace fs = std::filesystem;

namespace {
constexpr float kDt = 1.0f / 60.0f;  // the game's frame time in headless runs
}

// Defined here so that the header needs no engine includes; the destructor must therefore be in
// this file too, where the type is complete.
struct RouteDriver::Impl {
    std::string car;
    fs::path dataDir;
    std::unique_ptr<dl::AudioSystem> audio;
};

RouteDriver::RouteDriver(const std::string& contentFolder, std::string car) : impl_(std::make_unique<Impl>()) {
    impl_->car = std::move(car);
    // GameData writes analytics and the save into the data folder: a private one.
    impl_->dataDir = fs::temp_directory_path() / ("dl_route_" + std::to_string(::getpid()));
    fs::create_directories(impl_->dataDir);
    dl::Platform::SetDataFolder(impl_->dataDir.string());
    dl::Platform::SetContentFolder(contentFolder);
    dl::Log::SetEchoToStderr(false);
    RegisterAllComponents();
    impl_->audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    dl::AudioSystem::SetCurrent(impl_->audio.get());
}

// The current audio system is cleared before impl_ frees it. The error_code overload keeps a
// failed removal from throwing out of the destructor.
RouteDriver::~RouteDriver() {
    dl::AudioSystem::SetCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(impl_->dataDir, ec);
}

std::vector<RouteSample> RouteDriver::Drive(const std::vector<Hold>& script, Steering steering, std::string& error) {
    std::vector<RouteSample> out;
    GameData::data = nullptr;
    // Each drive a run of its own: nothing held, tweened or traced carries over.
    dl::EngineContext context;
    // Declared after the context, so it is destroyed first, while the context it was given still
    // exists.
    dl::World world(dl::Platform::ContentFolder(), context);
    dl::Input& input = dl::Input::Get();

    dl::SceneObject* holder = world.CreateObject("GameData");
    GameData* game = holder->AddComponent<GameData>();
    game->SetEnabled(false);  // no loading sequence: only the state the car reads
    // This frame runs before the car exists and is not recorded.
    RunFrame(world, *impl_->audio, kDt, false);
    dl::SceneObject* car = world.Instantiate(impl_->car, {0, 0, 0}, dl::Quat::Identity());
    CarController3* controller = car ? car->GetComponent<CarController3>() : nullptr;
    if (!controller) {
        error = "cannot build the car template " + impl_->car;
        GameData::data = nullptr;
        return out;
    }
    game->currentCar = car;
    game->carHealth = 1;
    game->currentStageCoinTarget = 1;  // a stage not yet won
    game->ChangeGameState(GameState::ReadyToPlay);

    int total = 0;
    for (const Hold& h : script) total += h.frames;
    out.reserve(total);
    for (const Hold& h : script) {
        // Any key other than L or R holds nothing. Both sides are written on every frame, so going
        // from L to - releases the left input on the first frame of the new hold.
        const bool left = h.key == 'L', right = h.key == 'R';
        for (int f = 0; f < h.frames; ++f) {
            if (steering == Steering::Buttons) {
                game->isPressingLeft = left;
                game->isPressingRight = right;
            } else {
                input.SetKey(dl::Key::A, left);
                input.SetKey(dl::Key::D, right);
            }
            RunFrame(world, *impl_->audio, kDt, false);
            // Read after the frame has run, so the first sample is the car one frame on, not the
            // start point. Holds of 3 and 60 frames give 63 samples.
            const dl::Vec3 p = controller->Position();
            const dl::Vec3 fw = controller->mForward;
            out.push_back({p.x, p.z, fw.x, fw.z, controller->angle});
        }
    }
    input.ReleaseAll();
    input.BeginFrame();
    // The GameData object goes with the world on return, so the static pointer must not outlive
    // it.
    GameData::data = nullptr;
    return out;
}
