/*
 * Spaces frames by sleeping until a due time that is carried from one call to the next.
 */
#include "engine/render/gl/FrameLimiter.h"

#include <algorithm>
#include <thread>

namespace dl {

FrameLimiter::Clock::time_point FrameLimiter::Schedule(Clock::time_point previous, Clock::time_point now,
                                                       Clock::duration period) {
    Clock::time_point due = previous + period;
    // With a 10 ms period and a previous due time of 100, now = 104 gives 110, but now = 125 gives
    // 125.
    return due < now ? now : due;
}

void FrameLimiter::Wait(int fps) {
    fps = std::clamp(fps, 1, 1000);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    Clock::time_point now = Clock::now();
    if (!started_) {
        last_ = now;
        started_ = true;
        return;
    }
    Clock::time_point due = Schedule(last_, now, period);
    if (due > now) std::this_thread::sleep_until(due);
    // Storing the due time, not the wake-up time, keeps late wake-ups from adding up.
    last_ = due;
}

}  // namespace dl
