// A device that fails under the game: OpenAL Soft's wave writer aimed at
// /dev/full reports itself disconnected at its first write. The game must go on
// silently with every source keeping its state, and keep trying the device.
// Skipped when OpenAL Soft cannot open the wave writer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {
using audiotest::RunFor;

const std::filesystem::path kConf =
    std::filesystem::temp_directory_path() / ("dl_openal_full_" + std::to_string(::getpid()) + ".conf");

// OpenAL Soft reads its configuration once, at its first call.
const bool kConfigured = [] {
    std::ofstream(kConf) << "[general]\ndrivers=wave\n[wave]\nfile=/dev/full\n";
    ::setenv("ALSOFT_CONF", kConf.c_str(), 1);
    return true;
}();

TEST(OpenALLostDevice, GameGoesOnSilentlyAndKeepsTrying) {
    ASSERT_TRUE(kConfigured);
    std::string error;
    auto backend = dl::OpenALAudioBackend::Open(error);
    std::filesystem::remove(kConf);
    if (!backend) GTEST_SKIP() << "OpenAL Soft cannot open its wave writer: " << error;

    dl::Log::SetEchoToStderr(false);
    std::vector<std::string> lost, back;
    const int token = dl::Log::AddListener([&](std::string_view text, bool isError) {
        if (text.find("lost") != std::string_view::npos && isError) lost.emplace_back(text);
        if (text.find("back") != std::string_view::npos) back.emplace_back(text);
    });

    dl::AudioSystem system(std::move(backend));
    auto engine = system.CreateVoice();
    engine->SetClip(audiotest::Tone(1.0, 100, 22050));
    engine->SetLoop(true);
    auto coin = system.CreateVoice();
    coin->SetClip(audiotest::Tone(0.3, 100, 22050));
    engine->Play();
    coin->Play();

    RunFor(system, 0.6);
    EXPECT_TRUE(system.DeviceLost());
    EXPECT_FALSE(system.Audible());
    EXPECT_EQ(lost.size(), 1u);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_FALSE(coin->IsPlaying()) << "a one-shot still ends on time without a device";

    // The device is tried again after a few seconds (and fails again here).
    RunFor(system, dl::AudioSystem::kReopenInterval);
    EXPECT_GE(back.size(), 1u);
    EXPECT_TRUE(engine->IsPlaying());
    coin->Play();
    EXPECT_TRUE(coin->IsPlaying());

    dl::Log::RemoveListener(token);
    dl::Log::SetEchoToStderr(true);
}

}  // namespace
