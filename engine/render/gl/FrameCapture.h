// Frame drivers for the two window modes that end by themselves: --screenshot
// (render N frames, write the last as a PNG) and --bench-frames (render N frames,
// report the median and 95th percentile frame time, and the CPU time each frame
// costs across all of the process's threads). Both run without the frame limiter.
// `step` advances the game by one frame (input, World::Step, audio...); the window's
// events are pumped before each step.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dl {

class Window;
class World;

using FrameStep = std::function<void()>;

struct FrameTimes {
    int frames = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double meanMs = 0;
    double worstMs = 0;
    // CPU time per frame summed over every thread of the process (a software
    // rasteriser's workers included): the figure machine load hardly moves.
    double cpuMedianMs = 0;
    double cpuMeanMs = 0;
};

// Median and 95th percentile (nearest rank) of the given frame times; with `cpuMs`
// (one entry a frame) also the median and mean CPU time per frame.
FrameTimes SummarizeFrameTimes(std::vector<double> frameMs, std::vector<double> cpuMs = {});

// CPU time (user and system) the whole process has used so far, every thread
// counted, in milliseconds.
double ProcessCpuMs();

// False with the reason when frames < 1, the window closes first, or the PNG
// cannot be written.
bool RunScreenshot(Window& window, World& world, const FrameStep& step, int frames, const std::string& path,
                   std::string& error);
// Each frame is timed from before its step to after the GPU has finished it.
FrameTimes RunFrameBench(Window& window, World& world, const FrameStep& step, int frames);

}  // namespace dl
