/*
 * Replaces the program's global new and delete with malloc and free, and keeps allocation figures
 * while an AllocationCounter is alive. The replaced forms of new all end in Allocate, which
 * updates the atomics shared by the whole process; the figures therefore cover all threads, and
 * creating a second counter restarts them for the first as well.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> gCounters{0};
std::atomic<long> gCount{0};
std::atomic<std::size_t> gLargest{0};

void* Allocate(std::size_t size) {
    if (gCounters.load(std::memory_order_relaxed) > 0) {
        gCount.fetch_add(1, std::memory_order_relaxed);
        std::size_t seen = gLargest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so with size 64 and another thread storing 100
        // meanwhile, the loop ends and keeps 100.
        while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    // malloc(0) may return null, which would look like exhaustion here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace testsupport {

AllocationCounter::AllocationCounter() {
    gCount = 0;
    gLargest = 0;
    gCounters.fetch_add(1);
}
AllocationCounter::~AllocationCounter() { gCounters.fetch_sub(1); }
long AllocationCounter::Count() const { return gCount.load(); }
std::size_t AllocationCounter::Largest() const { return gLargest.load(); }

}  // namespace testsupport
