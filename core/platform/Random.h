#pragma once
// Random integers, seedable with --seed for repeatable runs.

#include <cstdint>

class Random {
public:
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [0, 1).
    static float Value();
    /// Restarts the sequence from `seed`, for repeatable runs.
    static void Seed(uint64_t seed);
};
