/*
 * Samples become a file in three steps: floats are rounded to 16-bit integers, these are appended
 * to a 44-byte header, and the bytes go to disk. Shifts build each number low byte first, whatever
 * the host's byte order.
 */
#include "tools/sounds/WavWriter.h"

#include <cmath>
#include <cstdio>

namespace synth {
namespace {
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters, so `tag` must hold at least that many.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

std::vector<std::int16_t> ToPcm16(const Buffer& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double v = std::lround(double(samples[i]) * 32767.0);
        // Clamps before narrowing: 2.0 scales to 65534 and ends as 32767.
        v = v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
        pcm[i] = std::int16_t(v);
    }
    return pcm;
}

std::vector<std::uint8_t> EncodeWav16Mono(const std::vector<std::int16_t>& pcm, int sampleRate) {
    const std::uint32_t dataBytes = std::uint32_t(pcm.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 36, not 44.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, 1);  // mono
    Put32(out, std::uint32_t(sampleRate));
    Put32(out, std::uint32_t(sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : pcm) Put16(out, std::uint16_t(s));
    return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so the file is closed even after a short write, and a failed final flush
    // counts too.
    return std::fclose(f) == 0 && wrote;
}

}  // namespace synth
