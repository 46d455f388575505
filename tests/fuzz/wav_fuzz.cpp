// Fuzz target for sound files: any bytes either decode to PCM whose format is one
// the mixer plays and whose data is whole frames taken from the file, or are
// refused with a reason that names the file.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dl::PcmData pcm;
    std::string error;
    if (dl::DecodeWav(std::span<const std::uint8_t>(data, size), "fuzz.wav", pcm, error)) {
        const bool format = (pcm.channels == 1 || pcm.channels == 2) && (pcm.bitsPerSample == 8 || pcm.bitsPerSample == 16) &&
                            pcm.sampleRate > 0;
        const std::size_t frame = static_cast<std::size_t>(pcm.channels) * (pcm.bitsPerSample / 8);
        if (!format || pcm.bytes.size() > size || pcm.bytes.size() % frame != 0) std::abort();
    } else if (error.rfind("fuzz.wav", 0) != 0) {
        std::abort();
    }
    return 0;
}
