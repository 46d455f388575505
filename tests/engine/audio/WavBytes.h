// Builds WAV files byte by byte for the audio tests, so each fault (a wrong
// format tag, a short data chunk, a missing chunk) can be made exactly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wavtest {

using Bytes = std::vector<std::uint8_t>;

// WAV numbers are little-endian, low byte first: 0x1234 becomes 34 12.
inline void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so shorter names need padding, as in "fmt ".
inline void PutTag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

// The default size means "use the real one". Any other value is written as given while the body
// stays whole, which is how a chunk comes to lie about its length.
inline Bytes Chunk(const char* tag, const Bytes& body, std::uint32_t declaredSize = 0xFFFFFFFF) {
    Bytes b;
    PutTag(b, tag);
    Put32(b, declaredSize == 0xFFFFFFFF ? std::uint32_t(body.size()) : declaredSize);
    b.insert(b.end(), body.begin(), body.end());
    // Chunks are padded to an even length, and the pad byte is not in the size: a 3-byte body
    // declares 3 and takes 12 bytes with its header.
    if (body.size() % 2) b.push_back(0);
    return b;
}

// Gives the 16-byte body only; Chunk adds the header. Stereo at 16 bits derives a block of 4
// bytes, and a block size passed in also changes the byte rate.
inline Bytes Fmt(std::uint16_t tag, int channels, int rate, int bits, int blockAlign = -1) {
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    Bytes f;
    Put16(f, tag);
    Put16(f, std::uint16_t(channels));
    Put32(f, std::uint32_t(rate));
    Put32(f, std::uint32_t(rate * blockAlign));
    Put16(f, std::uint16_t(blockAlign));
    Put16(f, std::uint16_t(bits));
    return f;
}

// WAVE_FORMAT_EXTENSIBLE with the given subformat tag (1 = PCM, 3 = float).
inline Bytes FmtExtensible(std::uint16_t subformat, int channels, int rate, int bits) {
    Bytes f = Fmt(0xFFFE, channels, rate, bits);
    // Size of what follows: 2 + 4 + 2 + 14 = 22 bytes.
    Put16(f, 22);
    Put16(f, std::uint16_t(bits));
    // Speaker mask: front centre for mono, front left and right for any other channel count.
    Put32(f, channels == 1 ? 0x4u : 0x3u);
    Put16(f, subformat);
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), tail, tail + 14);
    return f;
}

inline Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    // Counts "WAVE" and the chunks but not the 8 bytes of tag and size before them.
    Put32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Samples16(const std::vector<std::int16_t>& s) {
    Bytes b;
    // The cast keeps the bit pattern of negative samples: -2 is written as FE FF.
    for (std::int16_t v : s) Put16(b, std::uint16_t(v));
    return b;
}

}  // namespace wavtest
