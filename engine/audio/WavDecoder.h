// Decodes RIFF/WAVE bytes into raw PCM: 8-bit (unsigned) or 16-bit (signed little
// endian), mono or stereo, plain or WAVE_FORMAT_EXTENSIBLE with the PCM subformat.
// Called by AudioClip. Anything else is refused with a message that names the file
// and what is wrong; the input is treated as untrusted (every size is checked
// against the bytes that are really there).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

struct PcmData {
    int sampleRate = 0;
    int channels = 0;       // 1 or 2
    int bitsPerSample = 0;  // 8 or 16
    std::vector<std::uint8_t> bytes;  // interleaved frames, exactly as in the file
    std::size_t FrameCount() const {
        const std::size_t frameBytes = std::size_t(channels) * std::size_t(bitsPerSample / 8);
        return frameBytes ? bytes.size() / frameBytes : 0;
    }
};

// On failure returns false, leaves `out` untouched and sets `error` to a message
// that begins with `fileName`.
bool DecodeWav(std::span<const std::uint8_t> bytes, std::string_view fileName, PcmData& out,
               std::string& error);

}  // namespace dl
