// make_sounds OUTPUT_FOLDER [NAME...]: writes every clip of the game (or the named
// ones) as 16-bit mono WAV at 22050 Hz into OUTPUT_FOLDER, normally content/sounds.
// The output depends on nothing but the recipes, so re-running it changes no file.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sounds/SoundRecipes.h"
#include "tools/sounds/WavWriter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    std::size_t total = 0;
    int failures = 0;
    for (const synth::Recipe& recipe : synth::AllRecipes()) {
        if (argc > 2) {
            bool wanted = false;
            for (int i = 2; i < argc; ++i) wanted = wanted || recipe.name == std::string(argv[i]);
            if (!wanted) continue;
        }
        const auto bytes = synth::EncodeWav16Mono(synth::ToPcm16(recipe.make()), synth::kRate);
        const std::string path = (folder / (std::string(recipe.name) + ".wav")).string();
        if (!synth::WriteFile(path, bytes)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        total += bytes.size();
        std::printf("%-14s %8zu bytes  %.2f s%s\n", recipe.name, bytes.size(), double(bytes.size() - 44) / 2 / synth::kRate,
                    recipe.loops ? "  loop" : "");
    }
    for (int i = 2; i < argc; ++i)
        if (!synth::FindRecipe(argv[i])) {
            std::fprintf(stderr, "make_sounds: no sound named %s\n", argv[i]);
            ++failures;
        }
    std::printf("total          %8zu bytes\n", total);
    return failures ? 1 : 0;
}
