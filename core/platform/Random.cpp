#include "core/platform/Random.h"

#include <random>

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span is taken in 64 bits so that the full int range does not overflow.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    std::uniform_int_distribution<uint64_t> pick(0, span - 1);
    return int(int64_t(minInclusive) + int64_t(pick(Generator())));
}

float Random::Value() {
    // 24 random bits fill a float's mantissa exactly, so 1.0 is never reached.
    return float(Generator()() >> 40) / float(1 << 24);
}

void Random::Seed(uint64_t seed) { Generator().seed(seed); }
