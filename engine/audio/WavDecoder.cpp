/*
 * Walks the RIFF chunks from byte 12, takes the format from fmt, and copies the samples out of the
 * first data chunk that follows it. Chunk sizes read from the file are checked against the bytes
 * really present before they are used. Failures go through Fail, which names the file in error,
 * and out is written only once the checks have passed.
 */
#include "engine/audio/WavDecoder.h"

#include <array>
#include <cstring>

namespace dl {
namespace {

// Joins bytes low first, whatever the host's byte order: 0x44 0xAC gives 0xAC44, or 44100.
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    // Widening before the shift matters: a top byte of 0x80 or more shifted by 24 wouldn't fit a
    // signed int.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
// Needs 4 readable bytes at p; the callers check the size first.
bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM after its leading format tag.
constexpr std::array<std::uint8_t, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Returns false so that callers can report and leave in one statement.
bool Fail(std::string& error, std::string_view fileName, const std::string& what) {
    error = std::string(fileName) + ": " + what;
    return false;
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, std::string_view fileName, PcmData& out,
               std::string& error) {
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    // The size field at bytes 4 to 7 goes unused; the limits below come from the span itself.
    if (size < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "WAVE"))
        return Fail(error, fileName, "not a WAV file (no RIFF/WAVE header)");

    Format fmt;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos < size) {
        if (size - pos < 8) return Fail(error, fileName, "truncated chunk header at byte " + std::to_string(pos));
        const std::uint8_t* chunk = data + pos;
        const std::uint32_t chunkSize = U32(chunk + 4);
        const std::size_t body = pos + 8;
        // Cannot wrap, as at least 8 bytes remain at pos. Comparing chunk sizes with left avoids a
        // sum that could overflow.
        const std::size_t left = size - body;

        if (Tag(chunk, "fmt ")) {
            if (chunkSize < 16 || chunkSize > left)
                return Fail(error, fileName, "truncated or malformed fmt chunk");
            const std::uint8_t* f = data + body;
            fmt.tag = U16(f);
            fmt.channels = U16(f + 2);
            // Rates above the int range turn negative here and are caught by the range check
            // below.
            fmt.sampleRate = int(U32(f + 4));
            fmt.blockAlign = U16(f + 12);
            fmt.bits = U16(f + 14);
            if (fmt.tag == kFormatExtensible) {
                // The 16-byte GUID starts at offset 24, so it ends at 40.
                if (chunkSize < 40) return Fail(error, fileName, "truncated extensible fmt chunk");
                const std::uint8_t* guid = f + 24;
                if (U16(guid) != kFormatPcm || std::memcmp(guid + 2, kPcmGuidTail.data(), kPcmGuidTail.size()) != 0)
                    return Fail(error, fileName, "unsupported sample encoding (only integer PCM is read)");
                // The container size (bits) is what the data holds; valid bits only narrows it.
            } else if (fmt.tag != kFormatPcm) {
                return Fail(error, fileName,
                            "unsupported sample encoding (format tag " + std::to_string(fmt.tag) +
                                "; only integer PCM is read)");
            }
            if (fmt.bits != 8 && fmt.bits != 16)
                return Fail(error, fileName,
                            "unsupported sample size of " + std::to_string(fmt.bits) + " bits (8 or 16 are read)");
            if (fmt.channels != 1 && fmt.channels != 2)
                return Fail(error, fileName,
                            "unsupported channel count " + std::to_string(fmt.channels) + " (mono or stereo are read)");
            if (fmt.sampleRate < 1000 || fmt.sampleRate > 384000)
                return Fail(error, fileName, "implausible sample rate " + std::to_string(fmt.sampleRate));
            // 16-bit stereo must say 2 * 16 / 8 = 4. Passing this also proves blockAlign is
            // non-zero, which the modulo on the data size needs.
            if (fmt.blockAlign != fmt.channels * fmt.bits / 8)
                return Fail(error, fileName, "block size " + std::to_string(fmt.blockAlign) +
                                                 " does not match the channels and sample size");
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            if (!haveFormat) return Fail(error, fileName, "data chunk comes before the fmt chunk");
            if (chunkSize > left)
                return Fail(error, fileName, "truncated: data chunk announces " + std::to_string(chunkSize) +
                                                 " bytes but " + std::to_string(left) + " are present");
            if (chunkSize == 0) return Fail(error, fileName, "has no samples");
            // With 4-byte frames, 10 bytes leave 2 over and are refused.
            if (chunkSize % std::uint32_t(fmt.blockAlign) != 0)
                return Fail(error, fileName, "data size is not a whole number of sample frames");
            out.sampleRate = fmt.sampleRate;
            out.channels = fmt.channels;
            out.bitsPerSample = fmt.bits;
            out.bytes.assign(data + body, data + body + chunkSize);
            return true;
        }
        // A skipped chunk at 12 with size 5 has its body at 20 and its pad byte at 25, so the next
        // header is read at 26.
        if (chunkSize > left) return Fail(error, fileName, "truncated chunk before the sample data");
        // Chunks are padded to an even length.
        pos = body + chunkSize + (chunkSize & 1u);
    }
    return Fail(error, fileName, haveFormat ? "no data chunk" : "no fmt chunk");
}

}  // namespace dl
