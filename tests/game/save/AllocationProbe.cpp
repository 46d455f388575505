// Global operator new replacement for the save tests: plain malloc plus a record
// of the largest request while a probe is armed.
#include "tests/game/save/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gArmed{false};
std::atomic<std::size_t> gLargest{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gArmed.load(std::memory_order_relaxed) && size > gLargest.load(std::memory_order_relaxed))
        gLargest.store(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace savetest {

AllocationProbe::AllocationProbe() {
    gLargest = 0;
    gArmed = true;
}
AllocationProbe::~AllocationProbe() { gArmed = false; }
std::size_t AllocationProbe::Largest() const { return gLargest.load(); }

}  // namespace savetest
