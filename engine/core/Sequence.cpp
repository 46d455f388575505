#include "engine/core/Sequence.h"

namespace dl {

double SequenceClock::now = 0;
long long SequenceClock::frame = 0;

void Sequence::ChildAwaiter::await_suspend(Handle outer) noexcept {
    // The outer coroutine takes ownership of the inner frame; the inner Sequence
    // object (often a temporary) lets go of it.
    outer.promise().child = std::exchange(inner.handle_, {});
    outer.promise().resumeAt = 0;
    outer.promise().resumeFrame = 0;
}

void Sequence::DestroyChain(Handle h) {
    while (h) {
        Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}

void Sequence::Advance(double now, long long frame) {
    SequenceClock::now = now;
    SequenceClock::frame = frame;
    // Walk down to the innermost running sequence, resume it if its wait is over,
    // and pop finished children back into their parents. No recursion.
    for (int guard = 0; guard < 1000 && handle_ && !handle_.done(); ++guard) {
        Handle parent{};
        Handle h = handle_;
        while (h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        if (h.done()) {
            // The child finished: the parent resumes right away.
            parent.promise().child = {};
            h.destroy();
            continue;
        }
        auto& p = h.promise();
        if (p.resumeFrame != 0 && frame < p.resumeFrame) return;
        if (p.resumeFrame == 0 && p.resumeAt != 0 && now < p.resumeAt) return;
        p.resumeAt = 0;
        p.resumeFrame = 0;
        h.resume();
        if (!h.done() && !h.promise().child && (h.promise().resumeAt != 0 || h.promise().resumeFrame != 0))
            return;  // now waiting
    }
}

}  // namespace dl
