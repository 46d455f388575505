#include "app/GameSession.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/HeadlessLoop.h"
#include "app/TraceFile.h"
#include "app/WindowLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "game/core/GameData.h"
#include "app/AutopilotSession.h"
#include "app/Registration.h"

int RunGame(const Options& options) {
    dl::Platform::SetKind(options.platform);
    if (!options.dataDir.empty()) dl::Platform::SetDataFolder(options.dataDir);
    if (!options.contentDir.empty()) dl::Platform::SetContentFolder(options.contentDir);
    if (options.seed) dl::Random::Seed(*options.seed);

    std::error_code ec;
    std::filesystem::create_directories(dl::Platform::DataFolder(), ec);
    if (!dl::Log::OpenFile(dl::Platform::DataFolder() + "/driftline.log"))
        std::cerr << "note: cannot write the log file in " << dl::Platform::DataFolder() << "\n";

    TraceFile trace;
    if (!options.traceFile.empty() && !trace.Open(options.traceFile)) {
        std::cerr << "cannot write the trace file " << options.traceFile << "\n";
        return 2;
    }

    // Every log line reaches the trace as well.
    int logToTrace = dl::Log::AddListener([](std::string_view text, bool isError) {
        if (dl::Trace::Enabled()) dl::Trace::Emit("log", {{"text", std::string(text)}, {"error", isError}});
    });

    std::unique_ptr<InputScript> script;
    if (!options.inputScript.empty()) {
        std::string error;
        auto loaded = InputScript::Load(options.inputScript, error);
        if (!loaded) {
            std::cerr << "bad input script: " << error << "\n";
            dl::Log::RemoveListener(logToTrace);
            return 2;
        }
        script = std::make_unique<InputScript>(std::move(*loaded));
    }

    RegisterAllComponents();
    dl::Services::Reset();
    dl::LocalAdNetworkOptions ads;
    ads.available = options.adsAvailable;
    ads.rewardedBeforeClosed = options.adsRewardBeforeClose;
    ads.failShow = options.adsFailShow;
    ads.availabilityDelaySeconds = options.adsDelay;
    dl::Services::BuiltInAds().SetOptions(ads);
    dl::Services::BuiltInAnalytics().SetOptions({options.analyticsStatus, 1});
    if (options.headless) {
        // A headless run never opens a browser; the request is still traced.
        dl::SetUrlLauncher([](const std::string& url) {
            dl::Log::Info("headless: not opening " + url);
            return true;
        });
    }
    // Screenshots and frame benchmarks make no sound.
    const bool silent = options.headless || !options.screenshot.empty() || options.benchFrames > 0;
    auto audio = dl::AudioSystem::Create(silent ? dl::AudioSystem::Mode::Headless : dl::AudioSystem::Mode::Device);
    audio->SetClipFolder(dl::Platform::ContentFolder() + "/sounds");
    dl::AudioSystem::SetCurrent(audio.get());

    int code = 0;
    {
        dl::World world(dl::Platform::ContentFolder());
        dl::PhysicsWorld physics(world);
        world.SetSceneTemplate(0, "scenes/LoadingScene");
        world.SetSceneTemplate(1, "scenes/GameScene");
        world.LoadScene(0);
        if (options.autopilot) StartAutopilot(world, options);
        std::optional<int> windowed;
        if (!options.headless) windowed = RunWindowed(world, *audio, options, script.get());
        code = windowed ? *windowed : RunHeadless(world, *audio, options, script.get());
        trace.Close();  // the "end" line stays the last: shutdown is not traced
    }
    dl::AudioSystem::SetCurrent(nullptr);
    dl::Log::RemoveListener(logToTrace);
    dl::Log::CloseFile();
    return code;
}
