// Holds the frame rate to a target when vsync does not (vsync off, or a driver
// without swap control). A frame that runs late is not made up for by hurrying
// the next ones: the schedule restarts from now.
#pragma once
#include <chrono>

namespace dl {

class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // When the next frame may start, given when this one was due to start.
    static Clock::time_point Schedule(Clock::time_point previous, Clock::time_point now, Clock::duration period);

    // Sleeps until the next frame is due at `fps` frames per second.
    void Wait(int fps);
    void Reset() { started_ = false; }

private:
    Clock::time_point last_{};
    bool started_ = false;
};

}  // namespace dl
