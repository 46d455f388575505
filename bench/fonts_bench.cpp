// Reading a font file as the game does at its first text: the whole-file check
// that runs before stb sees the bytes, and the check with stb's own set-up.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontCheck.h"

namespace {
const std::string& DejaVu() {
    static const std::string bytes = [] {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

void BM_CheckFont(benchmark::State& state) {
    const std::string& bytes = DejaVu();
    dl::font_check::Facts facts;
    for (auto _ : state) {
        std::string problem =
            dl::font_check::Check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), facts);
        benchmark::DoNotOptimize(problem);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_CheckFont)->Unit(benchmark::kMillisecond);

void BM_OpenFont(benchmark::State& state) {
    dl::Log::SetEchoToStderr(false);
    for (auto _ : state) {
        std::string error;
        auto font = dl::Font::FromBytes(DejaVu(), "DejaVuSans.ttf", error);
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_OpenFont)->Unit(benchmark::kMillisecond);
}  // namespace
