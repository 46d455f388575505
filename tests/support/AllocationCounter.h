// Counts heap allocations while a counter is alive: how many, and the largest
// single one. Linking this library into a test program replaces that program's
// global operator new and delete (plain malloc/free underneath), so only link it
// into programs whose tests measure allocations.
#pragma once
#include <cstddef>

namespace testsupport {

class AllocationCounter {
public:
    AllocationCounter();   // starts counting from zero
    ~AllocationCounter();  // stops counting
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long Count() const;
    std::size_t Largest() const;
};

}  // namespace testsupport
