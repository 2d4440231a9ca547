// Statistics, percentile rows, cumulative probability tables and the number and label
// forms of the Monte Carlo tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "montecarlo/mcformat.hpp"
#include "montecarlo/mcstats.hpp"

namespace marvex {
namespace {

// Checks the Monte Carlo statistics and text helpers against values worked out by hand, with no
// run or files involved. The ramp 1, 2, ..., n serves as a sorted sample in which the value equals
// its 1-based rank, so an expected percentile reads directly as a position. The statistics and
// their labels are tested for the same row order and row count, since the two must line up in the
// printed tables.
std::vector<double> mcstats_ramp(int n)
{
    std::vector<double> y(static_cast<std::size_t>(n));
    std::iota(y.begin(), y.end(), 1.0);
    return y;
}

TEST(McStats, RowsOfSmallCases)
{
    // StDev divides by N, not N - 1: for the ramp 1..N it is sqrt((N*N - 1) / 12), hence 399 for N
    // = 20. The percentile pair sits at ranks p and 100 - p percent of N, so N = 20 and p = 95
    // give ranks 19 and 1.
    struct Row {
        const char* what;
        std::vector<double> sorted;
        double p;
        std::vector<double> want;  // Mean, StDev, Max, [percentiles], Min
    } rows[] = {
        {"N = 1: every row the value, StDev 0", {2.5}, 95.0, {2.5, 0.0, 2.5, 2.5, 2.5, 2.5}},
        {"N = 20, p = 95: the 19th and the 1st", mcstats_ramp(20), 95.0, {10.5, std::sqrt(399.0 / 12.0), 20, 19, 1, 1}},
        {"N = 100, p = 90: the 90th and the 10th", mcstats_ramp(100), 90.0, {50.5, std::sqrt(9999.0 / 12.0), 100, 90, 10, 1}},
        {"p = 0: four rows", {1.0, 3.0}, 0.0, {2.0, 1.0, 3.0, 1.0}},
        {"a column of equal values", {4.0, 4.0, 4.0}, 50.0, {4.0, 0.0, 4.0, 4.0, 4.0, 4.0}},
        {"p above 100: indices clamped to N and 1", mcstats_ramp(10), 150.0, {5.5, std::sqrt(99.0 / 12.0), 10, 10, 1, 1}},
    };
    for (const Row& r : rows) {
        const std::vector<double> got = mcstatistics(r.sorted, r.p);
        ASSERT_EQ(got.size(), r.want.size()) << r.what;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], r.want[i], 1e-12) << r.what << " row " << i;
    }
    EXPECT_TRUE(mcstatistics({}, 95.0).empty());
}

TEST(McStats, CumulativeTableCountsEachValueOnce)
{
    // Step k lies at min + k * (max - min) / S and holds the share of values up to it. In the
    // four-step row, step 1 lies at 1.0 and covers 0 and 1, so 2 / 5 = 0.4. Step 0 is listed with
    // 0, although one value equals it.
    struct Row {
        const char* what;
        std::vector<double> sorted;
        int steps;
        std::vector<std::pair<double, double>> want;
    } rows[] = {
        {"S = 1: one step, max and 1", {1.0, 2.0, 5.0}, 1, {{1.0, 0.0}, {5.0, 1.0}}},
        {"equal values: every step the value and 1", {3.0, 3.0}, 3, {{3.0, 0.0}, {3.0, 1.0}, {3.0, 1.0}, {3.0, 1.0}}},
        {"four steps", {0.0, 1.0, 2.0, 3.0, 4.0}, 4, {{0.0, 0.0}, {1.0, 0.4}, {2.0, 0.6}, {3.0, 0.8}, {4.0, 1.0}}},
    };
    for (const Row& r : rows) {
        const auto got = mccumprob(r.sorted, r.steps);
        ASSERT_EQ(got.size(), r.want.size()) << r.what;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_DOUBLE_EQ(got[k].first, r.want[k].first) << r.what << " step " << k;
            EXPECT_DOUBLE_EQ(got[k].second, r.want[k].second) << r.what << " step " << k;
        }
    }
    // Boundaries that rounding puts just below a value: the last step still holds 1 exactly.
    std::vector<double> y;
    for (int i = 0; i <= 30; ++i) y.push_back(0.1 * i);
    const auto t = mccumprob(y, 30);
    EXPECT_EQ(t.back().second, 1.0);
    for (std::size_t k = 1; k < t.size(); ++k) EXPECT_GE(t[k].second, t[k - 1].second);
}

TEST(McFormat, NumbersAndLabels)
{
    EXPECT_EQ(mccsvreal(1.0), "  1.00000E+00");
    EXPECT_EQ(mccsvreal(-2.5e-3), " -2.50000E-03");
    EXPECT_EQ(mccsvreal(0.0), "  0.00000E+00");
    // A three-digit exponent takes one of the leading blanks, so the field stays 13 characters
    // wide.
    EXPECT_EQ(mccsvreal(1.234567e-120), " 1.23457E-120");
    EXPECT_EQ(mcreportreal(1.0), "  1.000E+00");
    EXPECT_EQ(mccsvint(12, 7), "     12");
    // A number wider than its field is written whole rather than cut, which makes the column
    // wider.
    EXPECT_EQ(mccsvint(12345678, 7), "12345678");
    EXPECT_EQ(mctermlabel(2, 2, true, false), "N02_M02 ");
    EXPECT_EQ(mctermlabel(4, 0, false, false), "        ");
    const std::vector<std::string> want = {"Mean   ", "StDev  ", "Max    ", "PC_95.0", "PC_ 5.0", "Min    "};
    EXPECT_EQ(mcstatlabels(95.0), want);
    // With p = 0 the two percentile labels drop out, matching the four rows mcstatistics returns.
    EXPECT_EQ(mcstatlabels(0.0).size(), 4u);
}

}  // namespace
}  // namespace marvex
