// Statistics and cumulative probability tables of one column of trial values, shared by
// the variables, the surfaces, the line of sight and the system wavefront error.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace marvex {

// The statistic rows of the sorted values y (ascending, at least one): Mean, StDev
// (divided by N), Max, then for p > 0 the values at the 1-based indices trunc(N p / 100)
// and trunc(N (100 - p) / 100), each clamped to 1..N, then Min; for p not above 0 Min
// comes fourth. No interpolation between samples.
std::vector<double> mcstatistics(std::span<const double> sorted, double p);

// The 1-based indices of the two percentile rows (clamped to 1..n).
std::pair<std::int64_t, std::int64_t> mcpercentileindex(std::int64_t n, double p);

// Cumulative probability table of the sorted values over `steps` steps (at least 1):
// entry 0 holds (min, 0); entry k the step's upper value min + k h (max for the last
// step) and the fraction of values not above it. The boundaries are computed once and
// every value is counted in exactly one step, so the last fraction is exactly 1.
std::vector<std::pair<double, double>> mccumprob(std::span<const double> sorted, int steps);

}  // namespace marvex
