// Measures the largest single heap allocation made while a probe is alive, so a
// test can show that a reader never sizes a buffer from a length in hostile input.
// Replaces the global operator new of the test program (counting only).
#pragma once
#include <cstddef>

namespace savetest {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    std::size_t Largest() const;
};

}  // namespace savetest
