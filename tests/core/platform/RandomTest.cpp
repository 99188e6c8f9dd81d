/*
 * Checks Random's integer ranges, its floats in [0, 1) and that a seed repeats its sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "core/platform/Random.h"

TEST(Random, RangeStaysInsideAndRepeatsWithASeed) {
    Random::Seed(42);
    std::set<int> seen;
    std::vector<int> first;
    for (int i = 0; i < 400; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        first.push_back(v);
    }
    // The upper bound is excluded, leaving -2 to 2; 400 draws practically cannot miss one of five.
    EXPECT_EQ(seen.size(), 5u);
    Random::Seed(42);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(Random::Range(-2, 3), first[size_t(i)]);

    // An empty or reversed range gives its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
    for (int i = 0; i < 100; ++i) {
        // This span, 2^32 - 1, does not fit in an int.
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        const float f = Random::Value();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
    }
}
