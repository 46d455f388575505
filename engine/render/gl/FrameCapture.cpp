/*
 * Runs a window for a set number of frames and turns the result into a PNG or a set of timings.
 * Both drivers switch off the frame limit and quality stepping, then for each frame pump events,
 * call the step and draw, and switch both settings on again before returning. The screenshot asks
 * for pixels on its last frame alone. The bench collects wall and CPU times per frame and hands
 * them to the summary.
 */
#include "engine/render/gl/FrameCapture.h"

#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <numeric>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/Window.h"

namespace dl {

namespace {
// Needs sorted, non-empty input; the caller checks for empty first, since n = 0 would index before
// the start. An even count averages the middle two: {2, 4, 6, 9} gives 5.
double Median(std::vector<double>& sorted) {
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) * 0.5;
}
}  // namespace

// Useful as a difference between two readings, as the bench takes it. A failing clock reads as 0.
double ProcessCpuMs() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// The vectors are taken by value because they are sorted here. CPU figures are filled in before
// the early return for empty frame times, so either list may be missing.
FrameTimes SummarizeFrameTimes(std::vector<double> ms, std::vector<double> cpu) {
    FrameTimes t;
    if (!cpu.empty()) {
        std::sort(cpu.begin(), cpu.end());
        t.cpuMedianMs = Median(cpu);
        t.cpuMeanMs = std::accumulate(cpu.begin(), cpu.end(), 0.0) / static_cast<double>(cpu.size());
    }
    t.frames = static_cast<int>(ms.size());
    if (ms.empty()) return t;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    t.medianMs = Median(ms);
    // Nearest rank counts from 1: 30 frames give ceil(28.5) = 29, hence index 28. With 10 frames
    // the rank is 10, the worst frame itself. The clamp keeps the index inside the list.
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    t.p95Ms = ms[std::clamp<size_t>(rank, 1, n) - 1];
    t.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(n);
    t.worstMs = ms.back();
    return t;
}

bool RunScreenshot(Window& window, World& world, const FrameStep& step, int frames, const std::string& path,
                   std::string& error) {
    if (frames < 1) {
        error = "a screenshot needs at least one frame";
        return false;
    }
    window.SetFrameLimit(false);
    window.SetQualityStep(false);  // the picture of the best level, however slow its frames
    // Starts with width 0, and that is how a failed read-back is recognised after the loop.
    Texture picture;
    for (int i = 0; i < frames; ++i) {
        if (!window.PumpEvents(&world)) {
            error = "the window was closed after " + std::to_string(i) + " frames";
            window.SetFrameLimit(true);
            window.SetQualityStep(true);
            return false;
        }
        if (step) step();
        window.DrawFrame(world, i == frames - 1 ? &picture : nullptr);
    }
    window.SetFrameLimit(true);
    window.SetQualityStep(true);
    if (picture.Width() == 0) {
        error = "the last frame could not be read back";
        return false;
    }
    return picture.SavePng(path, error);
}

FrameTimes RunFrameBench(Window& window, World& world, const FrameStep& step, int frames) {
    using Clock = std::chrono::steady_clock;
    window.SetFrameLimit(false);
    window.SetQualityStep(false);  // the frames of one fixed picture
    std::vector<double> ms, cpu;
    // A negative count would become an enormous size_t, so it is raised to 0; the loop then runs
    // no frames and the summary is all zeros.
    ms.reserve(static_cast<size_t>(std::max(frames, 0)));
    cpu.reserve(ms.capacity());
    for (int i = 0; i < frames; ++i) {
        // Closing the window ends the bench early, and the summary covers the frames finished so
        // far. Event pumping falls outside the timed span.
        if (!window.PumpEvents(&world)) break;
        const auto start = Clock::now();
        const double cpuStart = ProcessCpuMs();
        if (step) step();
        window.DrawFrame(world);
        glFinish();  // software GL queues work; count it in the frame that asked for it
        cpu.push_back(ProcessCpuMs() - cpuStart);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    window.SetFrameLimit(true);
    window.SetQualityStep(true);
    return SummarizeFrameTimes(std::move(ms), std::move(cpu));
}

}  // namespace dl
