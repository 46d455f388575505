// content/sounds holds exactly what the recipes of make_sounds produce, in the
// format the game ships (16-bit mono, 22050 Hz), and stays small. A recipe edited
// without regenerating the files, or a file replaced by hand, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClipLibrary.h"
#include "tools/sounds/SoundRecipes.h"
#include "tools/sounds/WavWriter.h"

namespace {

TEST(ShippedSounds, MatchTheirRecipesAndFormat) {
    const std::filesystem::path folder = DRIFTLINE_TEST_CONTENT_DIR "/sounds";
    dl::AudioClipLibrary library(folder.string());
    std::uintmax_t total = 0;
    for (const synth::Recipe& recipe : synth::AllRecipes()) {
        SCOPED_TRACE(recipe.name);
        auto clip = library.Get(recipe.name);
        ASSERT_TRUE(clip) << "run make_sounds " << folder;
        EXPECT_EQ(clip->SampleRate(), synth::kRate);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->BitsPerSample(), 16);
        total += std::filesystem::file_size(folder / (std::string(recipe.name) + ".wav"));

        const auto expected = synth::ToPcm16(recipe.make());
        ASSERT_EQ(clip->FrameCount(), expected.size()) << "stale file: run make_sounds " << folder;
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int shipped = int(std::lround(clip->Sample(i) * 32768.0f));
            worst = std::max(worst, std::abs(shipped - int(expected[i])));
        }
        // One step of rounding is allowed for floating point that differs between builds.
        EXPECT_LE(worst, 1) << "stale file: run make_sounds " << folder;
    }
    EXPECT_LT(total, 5u * 1024 * 1024);
}

TEST(ShippedSounds, EveryClipTheGamePlaysHasARecipe) {
    for (const char* name : {"engine_idle", "engine_lowgas", "engine_full", "skid", "crash", "explosion",
                             "box_shatter", "coin", "cone_hit_1", "cone_hit_2", "cone_hit_3", "car_hit_1",
                             "car_hit_2", "music_menu", "music_win"})
        EXPECT_TRUE(synth::FindRecipe(name)) << name;
    EXPECT_FALSE(synth::FindRecipe("no_such_sound"));
}

}  // namespace
