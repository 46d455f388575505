#include "engine/core/EngineContext.h"

#include <cstdio>
#include <cstdlib>

namespace dl {

EngineContext::EngineContext() : previous_(current_) { current_ = this; }

EngineContext::~EngineContext() {
    // The parts end while the context is still current and its objects resolve:
    // a service ending may let go of Refs or stop a worker it started.
    {
        Scope ending(*this);
        while (madeCount_ > 0) {
            const std::size_t slot = static_cast<std::size_t>(made_[--madeCount_]);
            delete parts_[slot];
            parts_[slot] = nullptr;
        }
    }
    // Usually the innermost one ends; one ended out of turn leaves the chain whole.
    if (current_ == this) {
        current_ = previous_;
        return;
    }
    for (EngineContext* c = current_; c; c = c->previous_)
        if (c->previous_ == this) {
            c->previous_ = previous_;
            break;
        }
}

void EngineContext::NoContext() {
    std::fputs("no engine context: make a dl::EngineContext (or a dl::World) before using the engine\n", stderr);
    std::abort();
}

}  // namespace dl
