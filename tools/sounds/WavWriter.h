// Turns a float buffer into the bytes of a 16-bit mono PCM WAV file and writes it.
// Used by make_sounds; samples beyond [-1, 1] are clipped, not wrapped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sounds/Synth.h"

namespace synth {

std::vector<std::int16_t> ToPcm16(const Buffer& samples);
std::vector<std::uint8_t> EncodeWav16Mono(const std::vector<std::int16_t>& pcm, int sampleRate);
// False when the file cannot be written completely.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace synth
