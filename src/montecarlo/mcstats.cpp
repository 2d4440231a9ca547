// Statistics and cumulative probability tables of a column (see mcstats.hpp).
#include "montecarlo/mcstats.hpp"

#include <algorithm>
#include <cmath>

namespace marvex {

// Reduces one column of trial values to summary rows and a stepwise distribution. The inputs must
// already be sorted in ascending order, because extremes, percentiles and step counts are all read
// by position.
std::pair<std::int64_t, std::int64_t> mcpercentileindex(std::int64_t n, double p)
{
    const double dn = static_cast<double>(n);
    auto clampindex = [n](double v) {
        // The negated test also sends NaN to 1. With n = 10 and p = 5, the product 0.5 truncates
        // to 0 and becomes index 1.
        if (!(v >= 1.0)) return std::int64_t{1};
        if (v >= static_cast<double>(n)) return n;
        return static_cast<std::int64_t>(v);
    };
    return {clampindex(std::trunc(dn * p / 100.0)), clampindex(std::trunc(dn * (100.0 - p) / 100.0))};
}

std::vector<double> mcstatistics(std::span<const double> y, double p)
{
    const std::size_t n = y.size();
    if (n == 0) return {};
    double sum = 0.0;
    for (double v : y) sum += v;
    const double mean = sum / static_cast<double>(n);
    double ss = 0.0;
    for (double v : y) ss += (v - mean) * (v - mean);
    const double stdev = std::sqrt(ss / static_cast<double>(n));
    if (!(p > 0.0)) return {mean, stdev, y[n - 1], y[0]};
    const auto [i1, i2] = mcpercentileindex(static_cast<std::int64_t>(n), p);
    return {mean, stdev, y[n - 1], y[static_cast<std::size_t>(i1 - 1)], y[static_cast<std::size_t>(i2 - 1)], y[0]};
}

std::vector<std::pair<double, double>> mccumprob(std::span<const double> y, int steps)
{
    const std::size_t n = y.size();
    const int s = std::max(steps, 1);
    std::vector<std::pair<double, double>> table(static_cast<std::size_t>(s) + 1);
    // An empty column gives a table of full length filled with zeros.
    if (n == 0) return table;
    const double lo = y[0], hi = y[n - 1];
    const double h = (hi - lo) / static_cast<double>(s);
    table[0] = {lo, 0.0};
    // Carried over from step to step, so the sorted values are passed once and the counts are
    // cumulative.
    std::size_t i = 0;  // next value to count
    for (int k = 1; k <= s; ++k) {
        const double upper = k == s ? hi : lo + static_cast<double>(k) * h;
        while (i < n && (k == s || y[i] <= upper)) ++i;
        // For 0, 1, 5, 10 in 4 steps the upper values 2.5, 5, 7.5 and 10 get 0.5, 0.75, 0.75 and
        // 1.
        table[static_cast<std::size_t>(k)] = {upper, k == s ? 1.0 : static_cast<double>(i) / static_cast<double>(n)};
    }
    return table;
}

}  // namespace marvex
