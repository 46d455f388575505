#include "app/GameSession.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/DataFolderRun.h"
#include "app/FatalMessage.h"
#include "app/PlayerControls.h"
#include "app/PlayerVolumes.h"
#include "app/RunDriver.h"
#include "app/TraceFile.h"
#include "app/WindowSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/i18n/LanguageSetting.h"
#include "engine/i18n/Translate.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ContentLookup.h"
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
// A new world's first steps, the same for every frame driver (desktop window,
// headless, browser), so that a mode the command line starts starts everywhere: a
// run asked to start at a level stores it as a player's progress would be (the save
// store lives in the world, so this follows the world's creation), the two scenes
// are named and the loading scene loaded, then the autopilot and free driving begin
// where they were asked for.
void BeginWorld(dl::World& world, const Options& options) {
    world.SetSceneFailureHandler([](const std::string& problem) { dl::RunControl::Fail("Driftline cannot go on: " + problem); });
    if (options.startLevel) LocalDataManager::Instance().SetCurrentLevel(*options.startLevel - 1);
    world.SetSceneTemplate(0, kSceneTemplates[0]);
    world.SetSceneTemplate(1, kSceneTemplates[1]);
    world.LoadScene(0);
    if (options.autopilot) StartAutopilot(world, options);
    if (options.freeDrive) FreeDriveMode::BeginWhenLoaded(world);
}
}  // namespace

int RunGame(const Options& options) {
    dl::RunControl::Reset();
    NoteRunEnd(nullptr);
    dl::Platform::SetKind(options.platform);
    if (!options.dataDir.empty()) dl::Platform::SetDataFolder(options.dataDir);
    if (!options.contentDir.empty()) dl::Platform::SetContentFolder(options.contentDir);
    // A screenshot without --seed still draws the same picture every time: seed 0.
    if (options.seed) dl::Random::Seed(*options.seed);
    else if (!options.screenshot.empty()) dl::Random::Seed(0);

    auto run = std::make_unique<GameRun>();
    run->options = options;
    // What the command line names is checked before anything is written: a start
    // refused here leaves the logs as they were.
    if (!options.inputScript.empty()) {
        std::string error;
        auto loaded = InputScript::Load(options.inputScript, error);
        if (!loaded) {
            std::cerr << "driftline: bad input script: " << error << "\n";
            return 2;
        }
        run->script = std::make_unique<InputScript>(std::move(*loaded));
    }
    run->trace = std::make_unique<TraceFile>();
    if (std::string error; !options.traceFile.empty() && !run->trace->Open(options.traceFile, error)) {
        std::cerr << "driftline: " << error << "\n";
        return 2;
    }

    // One run a data folder, taken before the log opens: a second copy neither
    // rotates the first one's log nor writes its save.
    run->folderLock = std::make_unique<DataFolderLock>();  // held for the whole run
    if (!LockDataFolderForRun(*run->folderLock, options)) return dl::RunControl::ExitCode();

    dl::Log::SetStderrLevel(options.verbose ? dl::LogLevel::Info : dl::LogLevel::Warning);
    std::error_code ec;
    std::filesystem::create_directories(dl::Platform::StateFolder(), ec);
    if (!dl::Log::OpenFile(dl::Platform::StateFolder() + "/driftline.log"))
        dl::Log::Warning("cannot write the log file in " + dl::Platform::StateFolder());
    // Every log line reaches the trace as well.
    const int logToTrace = dl::Log::AddListener([](std::string_view text, bool isError) {
        if (dl::Trace::Enabled()) dl::Trace::Emit("log", {{"text", std::string(text)}, {"error", isError}});
    });
    // Captures nothing of this frame: a browser's run outlives RunGame.
    auto closeLog = [trace = run->trace.get(), logToTrace](int code) {
        if (!trace->Close() && code == 0) code = dl::RunControl::ExitCode();
        EndRunLog(code);
        dl::i18n::StopLanguage();
        dl::Log::RemoveListener(logToTrace);
        dl::Log::CloseFile();
        return code;
    };

    if (std::string problem = CheckContentFolder(dl::Platform::ContentFolderPlace()); !problem.empty()) {
        dl::RunControl::Fail(problem);
        if (IsInteractiveRun(options)) ShowFatalMessage(problem);
        return closeLog(dl::RunControl::ExitCode());
    }

    // The player's kept settings: read by a player's windowed run only, so that
    // headless runs and captures are the same everywhere.
    if (UsesPlayerSettings(options)) {
        dl::PlayerSettingsStore::Open(dl::PlayerSettingsStore::DefaultPath());
        dl::Log::Info("settings: " + VolumesText(dl::PlayerSettingsStore::Get()) + " (" + dl::PlayerSettingsStore::Path() + ")");
    } else {
        dl::PlayerSettingsStore::Reset();
    }
    // The language: the player's choice where settings are read, else the system's locale.
    dl::i18n::StartLanguage(dl::i18n::LocaleFolder(std::getenv("DRIFTLINE_LOCALE"), dl::ExecutablePath()));
    // The window comes before the world: a run that cannot show one touches no save.
    if (!options.headless) {
        if (int code = 0; !OpenRunWindow(*run, code)) return closeLog(code);
    }

    RegisterAllComponents();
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
    run->audio = dl::AudioSystem::Create(silent ? dl::AudioSystem::Mode::Headless : dl::AudioSystem::Mode::Device);
    dl::AudioSystem* audio = run->audio.get();
    audio->SetClipFolder(dl::Platform::ContentFolder() + "/sounds");
    dl::AudioSystem::SetCurrent(audio);

    // The volumes scale the two output groups; the save's sound and music switches still decide play.
    auto applyVolumes = [audio](const dl::PlayerSettings& s) { ApplyPlayerVolumes(*audio, s); };
    applyVolumes(dl::PlayerSettingsStore::Get());
    const int volumeToken = dl::PlayerSettingsStore::AddListener(applyVolumes);
    ApplyPlayerControls(dl::PlayerSettingsStore::Get());
    const int controlsToken = dl::PlayerSettingsStore::AddListener(ApplyPlayerControls);
    run->finish = [closeLog, volumeToken, controlsToken](int code) {
        dl::PlayerSettingsStore::RemoveListener(volumeToken);
        dl::PlayerSettingsStore::RemoveListener(controlsToken);
        dl::AudioSystem::SetCurrent(nullptr);
        return closeLog(code);
    };

    run->world = std::make_unique<dl::World>(dl::Platform::ContentFolder(), *run->context);
    run->physics = std::make_unique<dl::PhysicsWorld>(*run->world);
    BeginWorld(*run->world, options);
    return DriveRun(std::move(run));
}
