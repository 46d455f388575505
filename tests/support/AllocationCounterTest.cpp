// The counter the zero-allocation tests rely on must see allocations at all.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/AllocationCounter.h"

TEST(AllocationCounter, SeesAllocationsOnlyWhileAlive) {
    auto before = std::make_unique<int>(1);
    testsupport::AllocationCounter counter;
    EXPECT_EQ(counter.Count(), 0);
    std::vector<char> buffer(5000);
    auto one = std::make_unique<double>(2.0);
    EXPECT_EQ(counter.Count(), 2);
    EXPECT_GE(counter.Largest(), 5000u);
}
