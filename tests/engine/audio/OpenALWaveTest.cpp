// The OpenAL Soft backend end to end: OpenAL Soft's wave writer stands in for a
// sound card (an alsoft.conf given through ALSOFT_CONF), and the test reads back
// what was mixed. Sounds asked for must be in the file at the level asked for;
// with fewer device channels than sources, the least important stay out.
// Skipped when OpenAL Soft cannot open the wave device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {
using audiotest::RunFor;

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dl_openal_wave_" + std::to_string(::getpid()));
    return folder;
}
std::filesystem::path OutputFile() { return Folder() / "mix.wav"; }

// OpenAL Soft reads its configuration once, at its first call, so it is written
// before any test runs. Four channels make the priority rule observable.
const bool kConfigured = [] {
    std::filesystem::create_directories(Folder());
    const auto conf = Folder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=22050\n"
                           "sources=4\n[wave]\nfile="
                        << OutputFile().string() << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    return true;
}();

// Amplitude of one frequency over the whole recording (Goertzel).
double Level(const dl::AudioClip& clip, double hz) {
    const double w = 6.283185307179586 * hz / clip.SampleRate();
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < clip.FrameCount(); ++i) {
        const double s = clip.Sample(i) + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(clip.FrameCount());
}

class OpenALWave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kConfigured);
        std::string error;
        auto backend = dl::OpenALAudioBackend::Open(error);
        if (!backend) GTEST_SKIP() << "OpenAL Soft cannot open its wave writer: " << error;
        device_ = backend.get();
        system_ = std::make_unique<dl::AudioSystem>(std::move(backend));
    }
    // Closing the device completes the file.
    std::shared_ptr<const dl::AudioClip> Recording() {
        system_.reset();
        std::string error;
        auto clip = dl::AudioClip::LoadWavFile("mix", OutputFile().string(), error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }

    dl::OpenALAudioBackend* device_ = nullptr;
    std::unique_ptr<dl::AudioSystem> system_;
};

TEST_F(OpenALWave, PlayedSoundsReachTheOutputAtTheirGain) {
    EXPECT_TRUE(system_->Audible());
    auto loud = system_->CreateVoice();
    loud->SetClip(audiotest::Tone(0.4, 440, 22050, 0.8f));
    auto quiet = system_->CreateVoice();
    quiet->SetClip(audiotest::Tone(0.4, 880, 22050, 0.8f));
    auto sfx = system_->Group("sfx");
    quiet->SetGroup(sfx);
    sfx->SetGain(0.25f);
    auto never = system_->CreateVoice();
    never->SetClip(audiotest::Tone(0.4, 1320, 22050, 0.8f));  // set up but not played

    RunFor(*system_, 0.1);
    loud->Play();
    RunFor(*system_, 0.5);
    EXPECT_FALSE(loud->IsPlaying());
    quiet->Play();
    RunFor(*system_, 0.6);

    auto mix = Recording();
    ASSERT_TRUE(mix);
    ASSERT_EQ(mix->SampleRate(), 22050);
    const double seconds = mix->Duration();
    // Each tone sounded for 0.4 s of the recording.
    const double loudLevel = Level(*mix, 440) * seconds / 0.4;
    const double quietLevel = Level(*mix, 880) * seconds / 0.4;
    EXPECT_GT(loudLevel, 0.3);
    EXPECT_NEAR(quietLevel / loudLevel, 0.25, 0.05);
    EXPECT_LT(Level(*mix, 1320), 0.01 * loudLevel);
}

TEST_F(OpenALWave, FewerChannelsThanSourcesSilencesTheLeastImportant) {
    ASSERT_EQ(device_->ChannelCount(), 4u);
    struct Wanted {
        int priority;
        double hz;
        bool heard;
    };
    const Wanted sources[] = {{200, 500, false}, {10, 600, true},  {250, 700, false},
                              {50, 800, true},   {0, 900, true},   {100, 1000, true}};
    std::vector<std::shared_ptr<dl::AudioVoice>> voices;
    for (const Wanted& w : sources) {
        auto v = system_->CreateVoice();
        v->SetClip(audiotest::Tone(0.5, w.hz, 22050, 0.2f));
        v->SetLoop(true);
        v->SetPriority(w.priority);
        v->Play();
        voices.push_back(v);
    }
    RunFor(*system_, 0.6);
    EXPECT_EQ(device_->ActiveCount(), 4u);
    for (auto& v : voices) EXPECT_TRUE(v->IsPlaying()) << "a silenced source keeps playing in time";

    auto mix = Recording();
    ASSERT_TRUE(mix);
    double weakestHeard = 1, loudestUnheard = 0;
    for (const Wanted& w : sources) {
        const double level = Level(*mix, w.hz);
        if (w.heard) weakestHeard = std::min(weakestHeard, level);
        else loudestUnheard = std::max(loudestUnheard, level);
    }
    EXPECT_GT(weakestHeard, 0.05);
    EXPECT_LT(loudestUnheard, 0.05 * weakestHeard);
}

}  // namespace
