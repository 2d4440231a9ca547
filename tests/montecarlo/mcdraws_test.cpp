// The draws of the trial sets: the generator's numbers through the written-out uniform and
// normal transforms, and their statistics over many trials.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "mcworld.hpp"
#include "montecarlo/mcdraws.hpp"
#include "montecarlo/mctrialsets.hpp"
#include "montecarlo/mcvariables.hpp"

namespace marvex::testing {
namespace {

// One variable of each distribution: unc is the half-width of the uniform one and the standard
// deviation of the normal one.
McVarList mcdraws_vars()
{
    McVarList v;
    v.id = {1, 2};
    v.name = {std::string(16, ' '), std::string(16, ' ')};
    v.nom = {1.0, -3.0};
    v.var = {2.0, -2.0};
    v.unc = {0.5, 0.2};
    v.dist = {McDist::Unif, McDist::Norm};
    v.caseid = {0, 0};
    v.kind = {McCaseType::Fea, McCaseType::Fea};
    v.kind2 = {McVarRef::Diff, McVarRef::Diff};
    return v;
}

TEST(McDraws, SetsFollowTheGeneratorAndTheFormulas)
{
    DriverRun r;
    r.ctx.io.open(101, r.dir.file("gam.csv"), FileStatus::Replace);
    McSettings set;
    set.ntrials = 3;
    const McVarList v = mcdraws_vars();
    std::mt19937_64 gen(12345);
    const McTrials t = mcdrawtrials(r.ctx, set, v, nullptr, gen, 101);
    ASSERT_EQ(t.n, 3);
    // A second generator with the same seed repeats the number stream, so the draws can be
    // recomputed independently.
    std::mt19937_64 g(12345);
    // The top 53 bits over 2^53 give a double from 0 up to but not including 1.
    auto u = [&g] { return static_cast<double>(g() >> 11) / 9007199254740992.0; };
    for (int i = 0; i < 3; ++i) {
        // Each variable takes two numbers, even the uniform one that uses only the first. Without
        // reading a2 the normal variable would start one number too early.
        const double a1 = u(), a2 = u();
        EXPECT_EQ(t.at(i, 0), 1.0 + 0.5 * (2.0 * a1 - 1.0)) << i;
        (void)a2;
        const double b1 = u(), b2 = u();
        // Box-Muller transform; the comparison is exact, so the order of the arithmetic matters
        // too.
        EXPECT_EQ(t.at(i, 1), -3.0 + 0.2 * std::sqrt(-2.0 * std::log(b1)) * std::cos(2.0 * 3.141592653589793 * b2)) << i;
    }
}

TEST(McDraws, UniformAndNormalStatistics)
{
    DriverRun r;
    r.ctx.io.open(101, r.dir.file("gam.csv"), FileStatus::Replace);
    McSettings set;
    set.ntrials = 20000;
    McVarList v = mcdraws_vars();
    v.nom = {1.0, 1.0};
    v.unc = {0.5, 0.5};
    std::mt19937_64 gen(777);
    const McTrials t = mcdrawtrials(r.ctx, set, v, nullptr, gen, 101);
    const double n = static_cast<double>(t.n);
    for (std::size_t j = 0; j < 2; ++j) {
        double s = 0.0, ss = 0.0, lo = 1e9, hi = -1e9;
        for (std::int64_t i = 0; i < t.n; ++i) {
            s += t.at(i, j);
            lo = std::min(lo, t.at(i, j));
            hi = std::max(hi, t.at(i, j));
        }
        const double mean = s / n;
        for (std::int64_t i = 0; i < t.n; ++i) ss += (t.at(i, j) - mean) * (t.at(i, j) - mean);
        const double var = ss / n;
        // Variance of a uniform value is half-width squared over 3, here 0.0833; for the normal
        // one it is 0.5 squared, 0.25.
        const double want = j == 0 ? 0.25 / 3.0 : 0.25;
        // Four standard errors of the mean, about 0.014 for the normal variable. The fixed seed
        // makes the result repeatable.
        EXPECT_LT(std::fabs(mean - 1.0), 4.0 * std::sqrt(want / n)) << j;
        EXPECT_LT(std::fabs(var - want), 0.03 * want) << j;
        // Only the uniform variable has limits to check; a normal draw may fall anywhere.
        if (j == 0) {
            EXPECT_GE(lo, 0.5);
            EXPECT_LT(hi, 1.5);
        }
    }
}

TEST(McDraws, RunSeedsLieInTheirRange)
{
    for (int i = 0; i < 20; ++i) {
        const std::uint64_t s = mcrunseed();
        EXPECT_GE(s, 1u);
        EXPECT_LE(s, 99999999u);
    }
}

}  // namespace
}  // namespace marvex::testing
