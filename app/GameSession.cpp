#include "app/GameSession.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/BrowserLoop.h"
#include "app/DataFolderRun.h"
#include "app/FatalMessage.h"
#include "app/HeadlessLoop.h"
#include "app/PlayerControls.h"
#include "app/PlayerVolumes.h"
#include "app/TraceFile.h"
#include "app/Version.h"
#include "app/WindowLoop.h"
#include "app/WindowSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/platform/Random.h"
#include "engine/platform/RunControl.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "game/core/GameData.h"
#include "game/freedrive/FreeDriveMode.h"
#include "game/save/LocalDataManager.h"
#include "app/AutopilotSession.h"
#include "app/Registration.h"
#include "app/RunEnd.h"

namespace {
// The scenes every run starts from; without them the folder is not the game's content.
constexpr const char* kSceneTemplates[] = {"scenes/LoadingScene", "scenes/GameScene"};

// Empty when the content folder holds the scenes; otherwise what is wrong with it.
std::string CheckContentFolder(const dl::ContentPlace& place) {
    const std::string& folder = place.folder;
    const std::string where = " (the folder " + place.from + "; give the game's content with --content DIR or DRIFTLINE_CONTENT)";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "Driftline cannot start: the content folder " + folder + " does not exist" + where;
    for (const char* scene : kSceneTemplates) {
        const std::string file = folder + "/templates/" + scene + ".json";
        if (!std::filesystem::is_regular_file(file, ec))
            return "Driftline cannot start: the content folder " + folder + " has no " + file + where;
    }
    return {};
}
// A new world's first steps: a run asked to start at a level stores it as a
// player's progress would be (the save store lives in the world, so this follows the
// world's creation), then the two scenes are named and the loading scene loaded.
void BeginWorld(dl::World& world, const Options& options) {
    world.SetSceneFailureHandler([](const std::string& problem) { dl::RunControl::Fail("Driftline cannot go on: " + problem); });
    if (options.startLevel) LocalDataManager::Instance().SetCurrentLevel(*options.startLevel - 1);
    world.SetSceneTemplate(0, kSceneTemplates[0]);
    world.SetSceneTemplate(1, kSceneTemplates[1]);
    world.LoadScene(0);
}
}  // namespace

int RunGame(const Options& options) {
    dl::RunControl::Reset();
    NoteRunEnd(nullptr);
    dl::Platform::SetKind(options.platform);
    if (!options.dataDir.empty()) dl::Platform::SetDataFolder(options.dataDir);
    if (!options.contentDir.empty()) dl::Platform::SetContentFolder(options.contentDir);
    if (options.seed) dl::Random::Seed(*options.seed);

    // What the command line names is checked before anything is written: a start
    // refused here leaves the logs as they were.
    std::unique_ptr<InputScript> script;
    if (!options.inputScript.empty()) {
        std::string error;
        auto loaded = InputScript::Load(options.inputScript, error);
        if (!loaded) {
            std::cerr << "driftline: bad input script: " << error << "\n";
            return 2;
        }
        script = std::make_unique<InputScript>(std::move(*loaded));
    }
    auto trace = std::make_unique<TraceFile>();
    if (std::string error; !options.traceFile.empty() && !trace->Open(options.traceFile, error)) {
        std::cerr << "driftline: " << error << "\n";
        return 2;
    }

    // One run a data folder, taken before the log opens: a second copy neither
    // rotates the first one's log nor writes its save.
    DataFolderLock folderLock;  // held for the whole run
    if (!LockDataFolderForRun(folderLock, options)) return dl::RunControl::ExitCode();

    dl::Log::SetStderrLevel(options.verbose ? dl::LogLevel::Info : dl::LogLevel::Warning);
    std::error_code ec;
    std::filesystem::create_directories(dl::Platform::StateFolder(), ec);
    if (!dl::Log::OpenFile(dl::Platform::StateFolder() + "/driftline.log"))
        dl::Log::Warning("cannot write the log file in " + dl::Platform::StateFolder());
    // Every log line reaches the trace as well.
    int logToTrace = dl::Log::AddListener([](std::string_view text, bool isError) {
        if (dl::Trace::Enabled()) dl::Trace::Emit("log", {{"text", std::string(text)}, {"error", isError}});
    });
    auto finish = [&](int code) {
        if (!trace->Close() && code == 0) code = dl::RunControl::ExitCode();
        EndRunLog(code);
        dl::Log::RemoveListener(logToTrace);
        dl::Log::CloseFile();
        return code;
    };

    if (std::string problem = CheckContentFolder(dl::Platform::ContentFolderPlace()); !problem.empty()) {
        dl::RunControl::Fail(problem);
        if (IsInteractiveRun(options)) ShowFatalMessage(problem);
        return finish(dl::RunControl::ExitCode());
    }

    // The player's kept settings: read by a player's windowed run only, so that
    // headless runs and captures are the same everywhere.
    if (UsesPlayerSettings(options)) {
        dl::PlayerSettingsStore::Open(dl::PlayerSettingsStore::DefaultPath());
        dl::Log::Info("settings: " + VolumesText(dl::PlayerSettingsStore::Get()) + " (" + dl::PlayerSettingsStore::Path() + ")");
    } else {
        dl::PlayerSettingsStore::Reset();
    }
    // The window comes before the world: a run that cannot show one touches no save.
    std::unique_ptr<dl::Window> window;
#if !defined(__EMSCRIPTEN__)
    if (!options.headless) {
        std::string why;
        window = OpenGameWindow(options, why);
        if (!window) return finish(RefuseWithoutWindow(options, why));
    }
#endif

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

    // The volumes scale the two output groups; the save's sound and music switches still decide play.
    auto applyVolumes = [&audio](const dl::PlayerSettings& s) { ApplyPlayerVolumes(*audio, s); };
    applyVolumes(dl::PlayerSettingsStore::Get());
    const int volumeToken = dl::PlayerSettingsStore::AddListener(applyVolumes);
    ApplyPlayerControls(dl::PlayerSettingsStore::Get());
    const int controlsToken = dl::PlayerSettingsStore::AddListener(ApplyPlayerControls);
#if defined(__EMSCRIPTEN__)
    // A page may be on a phone: no keyboard hints until a key is seen.
    dl::Input::Get().SetLastDevice(dl::InputDevice::Touch);
#endif

#if defined(__EMSCRIPTEN__)
    {
        // The browser owns the frame loop: the run's objects go to it and live as long
        // as the page; this returns at once and frames follow, one callback each.
        BrowserRun run{options, std::move(audio), std::move(script), std::move(trace)};
        run.world = std::make_unique<dl::World>(dl::Platform::ContentFolder());
        run.physics = std::make_unique<dl::PhysicsWorld>(*run.world);
        BeginWorld(*run.world, options);
        return StartInBrowser(std::move(run));
    }
#endif
    int code = 0;
    {
        dl::World world(dl::Platform::ContentFolder());
        dl::PhysicsWorld physics(world);
        BeginWorld(world, options);
        if (options.autopilot) StartAutopilot(world, options);
        if (options.freeDrive) FreeDriveMode::BeginWhenLoaded(world);
        // The head of the run's log: what it is and what it runs on.
        dl::Log::Info(RunHeadLine(dl::Platform::KindName(options.platform),
                                  window ? window->RendererName() : std::string("none (headless)"),
                                  std::string(audio->Backend().Name())));
        code = window ? RunWindowed(*window, world, *audio, options, script.get())
                      : RunHeadless(world, *audio, options, script.get());
        if (!trace->Close() && code == 0) code = dl::RunControl::ExitCode();  // the "end" line stays the last
    }
    window.reset();
    dl::PlayerSettingsStore::RemoveListener(volumeToken);
    dl::PlayerSettingsStore::RemoveListener(controlsToken);
    dl::AudioSystem::SetCurrent(nullptr);
    return finish(code);
}
