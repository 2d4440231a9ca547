// The random draws of the Monte Carlo analysis. One std::mt19937_64 per run, seeded with
// a number the caller passes (the driver draws it from the system, tests fix it); the
// uniform and normal transforms are written out here, because the standard distribution
// objects give different numbers under different library implementations.
#pragma once

#include <cstdint>
#include <random>

#include "records/rec_dynamics.hpp"

namespace marvex {

// u = (g() >> 11) 2^-53, in [0, 1).
double mcuniform(std::mt19937_64& g);

// The standard draw of one variable from its two uniform numbers: UNIF 2 u1 - 1 (on
// [-1, 1)), NORM sqrt(-2 ln(max(u1, 1e-10))) cos(2 pi u2) (Box-Muller).
double mcstandarddraw(McDist dist, double u1, double u2);

// A seed from the system's random source, in 1..99,999,999, so that every run draws a
// different sequence.
std::uint64_t mcrunseed();

}  // namespace marvex
