// A sound held in memory: PCM frames (8/16-bit, mono/stereo) with a name and a
// duration. Built from WAV files by AudioClipLibrary (or from samples by tools and
// tests) and shared read-only by every source that plays it. A clip always holds
// at least one frame, so its duration is positive.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/WavDecoder.h"

namespace dl {

class AudioClip {
public:
    // Null on failure, with `error` naming the file and the fault.
    static std::shared_ptr<const AudioClip> FromWavBytes(std::string name, std::span<const std::uint8_t> bytes,
                                                         std::string_view fileName, std::string& error);
    // Only a regular file of at most kMaxWavFileBytes is read.
    static std::shared_ptr<const AudioClip> LoadWavFile(std::string name, const std::string& path,
                                                        std::string& error);
    // Over six minutes of CD-quality stereo, far above the game's longest track
    // (under half a megabyte): a larger file is refused before it is read.
    static constexpr std::size_t kMaxWavFileBytes = 64 * 1024 * 1024;
    // Interleaved 16-bit samples; null when empty or the layout is not mono/stereo.
    static std::shared_ptr<const AudioClip> FromSamples16(std::string name, int sampleRate, int channels,
                                                          std::span<const std::int16_t> samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return pcm_.sampleRate; }
    int Channels() const { return pcm_.channels; }
    int BitsPerSample() const { return pcm_.bitsPerSample; }
    std::size_t FrameCount() const { return frames_; }
    double Duration() const { return double(frames_) / double(pcm_.sampleRate); }
    const std::vector<std::uint8_t>& Bytes() const { return pcm_.bytes; }

    // One sample scaled to [-1, 1); for analysis, not for the mixing path.
    float Sample(std::size_t frame, int channel = 0) const;

private:
    AudioClip(std::string name, PcmData pcm);
    std::string name_;
    PcmData pcm_;
    std::size_t frames_ = 0;
};

}  // namespace dl
