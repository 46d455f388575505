// Timed sequences: coroutines that wait seconds or frames, driven by the frame
// loop after the frame steps. A sequence belongs to the component that started
// it (Component::StartSequence) and ends when that component's object is hidden
// or destroyed. A sequence may co_await another Sequence, which then runs to its
// end before the outer one goes on.
//
//   Sequence LoadingSteps() { Step1(); co_await WaitSeconds(0.2f); Step2(); }
#pragma once
#include "engine/core/Coroutine.h"
#include <exception>
#include <utility>

namespace dl {

class Sequence {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        double resumeAt = 0;     // world time at which a seconds wait is over
        long long resumeFrame = 0;  // frame at which a frame wait is over
        Handle child;            // an awaited inner sequence, run first
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { Destroy(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Runs the sequence (and any awaited inner one) as far as it can at this clock.
    void Advance(double now, long long frame);

    // co_await on a Sequence: the inner one is adopted as a child of the awaiting one.
    struct ChildAwaiter {
        Sequence& inner;
        bool await_ready() const noexcept { return inner.Done(); }
        void await_suspend(Handle outer) noexcept;
        void await_resume() noexcept {}
    };
    ChildAwaiter operator co_await() & { return {*this}; }
    ChildAwaiter operator co_await() && { return {*this}; }

private:
    void Destroy() {
        if (handle_) {
            DestroyChain(handle_);
            handle_ = {};
        }
    }
    static void DestroyChain(Handle h);
    Handle handle_;
    friend struct ChildAwaiter;
};

// The clock the awaiters read; set by the frame loop before sequences run.
struct SequenceClock {
    static double now;
    static long long frame;
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().resumeAt = SequenceClock::now + seconds;
        h.promise().resumeFrame = 0;
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame's sequence phase.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().resumeAt = 0;
        h.promise().resumeFrame = SequenceClock::frame + 1;
    }
    void await_resume() const noexcept {}
};

}  // namespace dl
