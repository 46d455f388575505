/*
 * Builds clips from WAV bytes, a WAV file or raw 16-bit samples, and reads single samples back. A
 * file passes from LoadWavFile through FromWavBytes to the decoder, and each builder returns null
 * rather than a partial clip. Clips are handed out as const, so sources can share them.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

#include "engine/platform/FileRead.h"

namespace dl {

// The frame count is read from the member, since the parameter has been moved from; pcm_ must stay
// declared before frames_.
AudioClip::AudioClip(std::string name, PcmData pcm)
    : name_(std::move(name)), pcm_(std::move(pcm)), frames_(pcm_.FrameCount()) {}

std::shared_ptr<const AudioClip> AudioClip::FromWavBytes(std::string name, std::span<const std::uint8_t> bytes,
                                                         std::string_view fileName, std::string& error) {
    PcmData pcm;
    if (!DecodeWav(bytes, fileName, pcm, error)) return nullptr;
    // The constructor is private, so make_shared cannot be used.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(pcm)));
}

std::shared_ptr<const AudioClip> AudioClip::LoadWavFile(std::string name, const std::string& path,
                                                        std::string& error) {
    std::string bytes, why;
    if (!ReadRegularFile(path, kMaxWavFileBytes, bytes, why)) {
        error = path + ": cannot be read: " + why;
        return nullptr;
    }
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return FromWavBytes(std::move(name), data, path, error);
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples16(std::string name, int sampleRate, int channels,
                                                          std::span<const std::int16_t> samples) {
    // Only whole frames are accepted: 5 samples in stereo give null.
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.empty() ||
        samples.size() % std::size_t(channels) != 0)
        return nullptr;
    PcmData pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = channels;
    pcm.bitsPerSample = 16;
    pcm.bytes.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Stored low byte first whatever the host's order: -2 is 0xFFFE, kept as FE, FF.
        const auto v = std::uint16_t(samples[i]);
        pcm.bytes[2 * i] = std::uint8_t(v & 0xFF);
        pcm.bytes[2 * i + 1] = std::uint8_t(v >> 8);
    }
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(pcm)));
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (frame >= frames_ || channel < 0 || channel >= pcm_.channels) return 0.0f;
    // Stereo frame 3, channel 1 is sample 7, at bytes 14 and 15 when 16-bit.
    const std::size_t index = frame * std::size_t(pcm_.channels) + std::size_t(channel);
    // 8-bit samples are unsigned around 128: 0 gives -1 and 128 gives 0.
    if (pcm_.bitsPerSample == 8) return (float(pcm_.bytes[index]) - 128.0f) / 128.0f;
    const auto lo = pcm_.bytes[2 * index];
    const auto hi = pcm_.bytes[2 * index + 1];
    return float(std::int16_t(std::uint16_t(lo | (hi << 8)))) / 32768.0f;
}

}  // namespace dl
