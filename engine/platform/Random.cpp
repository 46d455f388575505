/*
 * Draws random numbers from one shared engine, seeded from the clock on first use; calling Seed
 * with a fixed value makes the same later calls repeat.
 */
#include "engine/platform/Random.h"

#include <chrono>
#include <random>

namespace dl {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}
}  // namespace

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(Engine());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace dl
