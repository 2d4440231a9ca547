// The engine's random numbers: one 64-bit Mersenne twister per analysis that draws, seeded
// from a value the caller passes, and the uniform draw r in [0, 1) formed by hand from the
// top 53 bits of each output. The standard distribution objects are not used because their
// sequences differ between libraries; with this conversion a fixed seed gives the same draws
// on every platform, which the layout search and the Monte Carlo analysis rely on in their
// tests. The seed of a production run comes from the clock (clockseed) and is reported.
#pragma once

#include <cstdint>
#include <random>

namespace marvex {

struct SeededRandom {
    std::mt19937_64 engine;
    explicit SeededRandom(std::uint64_t seed) : engine(seed) {}
};

// One uniform draw r with 0 <= r < 1: (x >> 11) * 2^-53 of the next engine output x.
double uniformdraw(SeededRandom& g);

// A seed drawn from the clock, in 1..99,999,999 (it fits the report's integer fields).
std::int64_t clockseed();

}  // namespace marvex
