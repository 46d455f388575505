// Shared pieces of the audio tests: clips of an exact length and a headless
// system whose backend can be inspected.
#pragma once
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"

namespace audiotest {

// Drives the system in real time (a device mixes at its own pace).
inline void RunFor(dl::AudioSystem& system, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto last = Clock::now();
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = Clock::now();
        system.Update(std::chrono::duration<double>(now - last).count());
        last = now;
    }
}


// A sine of `hz` lasting exactly `seconds` at 1000 Hz sampling (or `rate`).
inline std::shared_ptr<const dl::AudioClip> Tone(double seconds, double hz = 100, int rate = 1000,
                                                 float level = 0.5f) {
    std::vector<std::int16_t> s(std::size_t(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(std::lround(level * 32767.0 * std::sin(6.283185307179586 * hz * double(i) / rate)));
    return dl::AudioClip::FromSamples16("tone", rate, 1, s);
}

struct HeadlessRig {
    dl::HeadlessAudioBackend* backend = nullptr;
    std::unique_ptr<dl::AudioSystem> system;
    HeadlessRig() {
        auto b = std::make_unique<dl::HeadlessAudioBackend>();
        backend = b.get();
        system = std::make_unique<dl::AudioSystem>(std::move(b));
    }
    // Runs `frames` frames of `dt` seconds.
    void Run(int frames, double dt) {
        for (int i = 0; i < frames; ++i) system->Update(dt);
    }
};

}  // namespace audiotest
