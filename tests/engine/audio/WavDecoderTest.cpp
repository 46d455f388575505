// WAV reading: the layouts the game ships and accepts, and every way a file can
// be wrong, each refused with a message that names the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/WavBytes.h"

using namespace wavtest;

namespace {

// Builds each row's file in memory and decodes it through FromWavBytes. The format fields and two
// samples at opposite ends of the data are then checked, so a wrong offset, width or channel order
// shows up.
TEST(WavDecoder, ReadsEachAcceptedLayout) {
    struct Case {
        const char* what;
        Bytes file;
        int rate, channels, bits;
        std::size_t frames;
        // Samples come out as floats scaled by the full range. For 16 bits 16384 / 32768 = 0.5;
        // for 8 bits, where 128 is the zero level, (192 - 128) / 128 = 0.5 and (0 - 128) / 128 =
        // -1.
        float firstSample;  // channel 0 of frame 0
        float lastSample;   // last channel of the last frame
    };
    // Values are interleaved, channel 0 then channel 1, so these six make three frames. The last
    // frame is {-32768, 8192}, hence the expected last sample 8192 / 32768 = 0.25.
    const Bytes stereo16 = Samples16({16384, -16384, 0, 32767, -32768, 8192});
    const Case cases[] = {
        {"16-bit stereo", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", stereo16)}), 44100, 2, 16, 3,
         0.5f, 0.25f},
        {"8-bit mono (unsigned)", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", Bytes{192, 128, 0})}), 8000,
         1, 8, 3, 0.5f, -1.0f},
        {"extensible PCM", Riff({Chunk("fmt ", FmtExtensible(1, 1, 22050, 16)), Chunk("data", Samples16({-8192, 4096}))}),
         22050, 1, 16, 2, -0.25f, 0.125f},
        // Chunks before the data, one of odd length with its pad byte, are skipped.
        {"extra chunks", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("LIST", Bytes{1, 2, 3}),
                               Chunk("data", Samples16({100, 200, 16384}))}),
         22050, 1, 16, 3, 100.0f / 32768.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = dl::AudioClip::FromWavBytes("x", c.file, "x.wav", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->BitsPerSample(), c.bits);
        EXPECT_EQ(clip->FrameCount(), c.frames);
        // The cast keeps the division out of integers: 3 frames at 44100 would otherwise give 0
        // seconds.
        EXPECT_DOUBLE_EQ(clip->Duration(), double(c.frames) / c.rate);
        EXPECT_FLOAT_EQ(clip->Sample(0, 0), c.firstSample);
        EXPECT_FLOAT_EQ(clip->Sample(c.frames - 1, c.channels - 1), c.lastSample);
    }
}

// Calls DecodeWav directly, because a failed read must also leave the caller's PcmData untouched,
// which can't be seen through a clip.
TEST(WavDecoder, RefusesBadFilesNamingFileAndFault) {
    const Bytes pcm = Samples16({1, 2, 3, 4});
    // The intact file that the two cut rows shorten. Dropping 3 bytes takes the last sample and
    // half of the one before. Keeping 30 bytes stops inside the fmt chunk: 12 of RIFF header, 8 of
    // chunk header and 10 of its body.
    const Bytes good = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", pcm)});
    struct Case {
        const char* what;
        Bytes file;
        // Must be a fragment that only the intended fault produces; otherwise a row refused for
        // another reason would still pass.
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"empty", Bytes{}, "not a WAV file"},
        {"other container", Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {"cut inside the samples", Bytes(good.begin(), good.end() - 3), "truncated"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 30), "truncated"},
        {"data chunk claims more", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", pcm, 4000)}), "truncated"},
        {"float samples", Riff({Chunk("fmt ", Fmt(3, 1, 22050, 32)), Chunk("data", pcm)}), "format tag 3"},
        {"extensible float", Riff({Chunk("fmt ", FmtExtensible(3, 1, 22050, 32)), Chunk("data", pcm)}),
         "only integer PCM"},
        {"24-bit", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 24)), Chunk("data", Bytes(6, 0))}), "24 bits"},
        {"six channels", Riff({Chunk("fmt ", Fmt(1, 6, 22050, 16)), Chunk("data", Bytes(12, 0))}), "channel count 6"},
        {"zero sample rate", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), Chunk("data", pcm)}), "sample rate"},
        {"block size lies", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16, 4)), Chunk("data", pcm)}), "block size"},
        {"data before fmt", Riff({Chunk("data", pcm), Chunk("fmt ", Fmt(1, 1, 22050, 16))}), "before the fmt"},
        {"no data", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16))}), "no data chunk"},
        {"no fmt", Riff({Chunk("LIST", Bytes{1, 2})}), "no fmt chunk"},
        {"no samples", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Bytes{})}), "no samples"},
        {"half a frame", Riff({Chunk("fmt ", Fmt(1, 2, 22050, 16)), Chunk("data", Bytes(6, 0))}), "whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dl::PcmData out;
        out.sampleRate = 1234;  // a failed read must leave this alone
        std::string error;
        EXPECT_FALSE(dl::DecodeWav(c.file, "sounds/bad.wav", out, error));
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test: the file name must lead the message.
        EXPECT_EQ(error.rfind("sounds/bad.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(out.sampleRate, 1234);
        // Also covers the rows that fail late, such as truncated samples: no partial data may be
        // left behind.
        EXPECT_TRUE(out.bytes.empty());
    }
}

// Gives each test a folder of its own to load from and collects the errors logged meanwhile. The
// log is shared by the whole process, so whatever SetUp changes in it TearDown has to undo.
class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("dl_cliplib_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        dl::Log::SetEchoToStderr(false);
        // The callback holds this fixture's address, so it must be removed before the fixture
        // goes. The text arrives as a view and is copied to outlast the call.
        token_ = dl::Log::AddListener([this](std::string_view text, bool isError) {
            if (isError) errors_.emplace_back(text);
        });
    }
    void TearDown() override {
        dl::Log::RemoveListener(token_);
        dl::Log::SetEchoToStderr(true);
        std::filesystem::remove_all(folder_);
    }
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // when this returns. The name may be a relative path that leaves the folder.
    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(folder_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              std::streamsize(bytes.size()));
    }
    std::filesystem::path folder_;
    std::vector<std::string> errors_;
    int token_ = 0;
};

TEST_F(ClipLibraryTest, LoadsByNameOnceAndShares) {
    Write("beep.wav", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples16({1, 2, 3}))}));
    dl::AudioClipLibrary library(folder_.string());
    auto first = library.Get("beep");
    ASSERT_TRUE(first);
    // The library adds the extension itself: the clip is asked for and named "beep", the file is
    // beep.wav.
    EXPECT_EQ(first->Name(), "beep");
    EXPECT_EQ(first->FrameCount(), 3u);
    // A second lookup is the same clip, even after the file is gone.
    std::filesystem::remove(folder_ / "beep.wav");
    // Compares the handles, not the contents: a reloaded copy with equal samples would fail.
    EXPECT_EQ(library.Get("beep"), first);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ClipLibraryTest, MissingBadAndUnsafeNamesGiveNullAndOneError) {
    // After the 12-byte RIFF header only two bytes of a chunk header follow, where eight are
    // needed, so the decoder reports it as truncated.
    Write("broken.wav", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a'});
    // A file outside the folder that a path-like name would reach.
    Write("../dl_outside.wav", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples16({1}))}));
    // Only regular files within the cap are read: a FIFO would stall the start.
    Write("huge.wav", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples16({1}))}));
    // Grows a valid file to one byte over the cap, 67108864 + 1 = 67108865. Its header stays good,
    // so only the size can be the reason for refusal.
    std::filesystem::resize_file(folder_ / "huge.wav", dl::AudioClip::kMaxWavFileBytes + 1);
    std::filesystem::create_directory(folder_ / "folder.wav");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A library that opened it before checking its type would hang the test.
    ASSERT_EQ(::mkfifo((folder_ / "fifo.wav").c_str(), 0600), 0);
    dl::AudioClipLibrary library(folder_.string());
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"absent", "absent.wav: cannot be read: No such file"},
        {"huge", "huge.wav: cannot be read: is 67108865 bytes; at most 67108864 are read"},
        {"folder", "folder.wav: cannot be read: is not a regular file"},
        {"fifo", "fifo.wav: cannot be read: is not a regular file"},
        {"broken", "broken.wav: truncated"},
        {"../dl_outside", "not a plain file name"},
        {"", "not a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the count afresh for each row, so the two lookups below must log exactly one
        // error between them.
        errors_.clear();
        EXPECT_FALSE(library.Get(c.name));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(c.expected), std::string::npos) << errors_[0];
        EXPECT_FALSE(library.Get(c.name));
        EXPECT_EQ(errors_.size(), 1u) << "a failed clip is reported once";
    }
    // This file lies beside the test folder, not in it, so the cleanup in TearDown would not reach
    // it.
    std::filesystem::remove(folder_.parent_path() / "dl_outside.wav");
}

}  // namespace
