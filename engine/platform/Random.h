// The engine's uniform random source. Seedable so headless runs and tests are
// repeatable (--seed); unseeded it starts from the clock.
#pragma once
#include <cstdint>

namespace dl {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
};

}  // namespace dl
