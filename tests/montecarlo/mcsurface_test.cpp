// Surface trial results through the whole analysis on a run built in memory: every
// trial's rigid-body, Sur-RMS and Sur-P-V columns are the linear formula in that trial's
// variable values (DIFF and ABS variables with a nominal case, add-nominal YES and NO, a
// NORM run, a surface of revolution measured radially); the DATUM slot has no block; the
// same seed gives the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "../support/onecore.hpp"
#include "mcworld.hpp"

namespace marvex::testing {
namespace {

// The values of the trial sets, drawn again as the analysis draws them.
std::vector<std::vector<double>> mcsurf_replay(std::uint64_t seed, std::int64_t n, const std::vector<std::array<double, 3>>& vars)
{
    std::mt19937_64 g(seed);
    // Dropping 11 bits leaves 53, and the divisor is 2 to the power 53, so u is at least 0 and
    // always below 1 with no rounding in the conversion.
    auto u = [&g] { return static_cast<double>(g() >> 11) / 9007199254740992.0; };
    std::vector<std::vector<double>> x;
    for (std::int64_t i = 0; i < n; ++i) {
        std::vector<double> set;
        for (const auto& v : vars) {  // nom, unc, dist
            // Both numbers are drawn for every variable, even though the uniform branch uses only
            // the first. Drawing one fewer would shift all later values away from those of the
            // analysis.
            const double u1 = u(), u2 = u();
            // Code 2 takes the Box-Muller normal form, and the floor of 1e-10 keeps the logarithm
            // finite when u1 is 0. Otherwise u1 is stretched to -1..1: u1 = 0.75 gives d = 0.5,
            // and with nominal 0 and uncertainty 0.5 the value is 0.25.
            const double d = v[2] == 2 ? std::sqrt(-2.0 * std::log(std::max(u1, 1e-10))) * std::cos(2.0 * 3.141592653589793 * u2)
                                       : 2.0 * u1 - 1.0;
            set.push_back(v[0] + v[1] * d);
        }
        x.push_back(set);
    }
    return x;
}

struct McSurfCase {
    const char* what;
    DispComp dispcomp;
    int geomtype;   // SURGEOM shape code of slot 1
    int addnom;
};

TEST(McSurface, TrialColumnsAreTheLinearFormula)
{
    const McSurfCase rows[] = {
        {"SAG, add-nominal NO", DispComp::Sag, 0, 0},
        {"SAG, add-nominal YES", DispComp::Sag, 0, 1},
        {"NORM, along the node normals", DispComp::Norm, 0, 0},
        {"shape 99 in a SAG run, radially", DispComp::Sag, 99, 1},
    };
    for (const McSurfCase& c : rows) {
        SCOPED_TRACE(c.what);
        McWorld w;
        // Makes the slanted node normals unit length, since s * s + s * s = 1.
        const double s = std::sqrt(0.5);
        std::vector<McNode> nodes = {{1, 1.0, 0.0, 1.0, s, 0.0, s}, {1, 0.0, 2.0, 2.0, 0.0, s, s},
                                     {1, -1.0, -1.0, 0.0, 0.0, 0.0, 1.0}, {1, 2.0, 1.0, 0.5, 0.0, 0.0, 1.0},
                                     {2, 0.0, 0.0, 1.0}};
        w.build(2, nodes, {{10, 1}, {20, 1}, {30, 1}});
        // The fifth node belongs to slot 2 and gets no displacements, which is why the loops below
        // stop at four nodes.
        w.ctx.datumslot = 2;
        w.ctx.runcontrol.dispcomp = c.dispcomp;
        w.ctx.surftab.geomtype[1] = c.geomtype;
        // RMS and P-V are expected in units of this wavelength, so a length of 1 appears as 2 in
        // those columns.
        w.ctx.solreals.wavelength = 0.5;
        // Case 1: a pure Tz of 1 with its rigid-body motion; case 2: a shape; case 3 nominal.
        std::vector<std::array<double, 3>> u1, u2, u0;
        for (std::int64_t e = 0; e < 4; ++e) {
            const McNode& n = nodes[static_cast<std::size_t>(e)];
            u1.push_back({0.0, 0.0, 1.0});
            u2.push_back({0.1 * n.y, -0.2 * n.x, n.x * n.x - n.y * n.y});
            u0.push_back({0.01, 0.02 * n.x, 0.03 + 0.01 * n.y});
            w.setu(1, e, u1.back()[0], u1.back()[1], u1.back()[2]);
            w.setu(2, e, u2.back()[0], u2.back()[1], u2.back()[2]);
            w.setu(3, e, u0.back()[0], u0.back()[1], u0.back()[2]);
        }
        w.ds.rbres.dist.at(1, 1) = {0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
        w.ds.rbres.dist.at(1, 2) = {0.1, 0.2, 0.3, 1e-4, 2e-4, 3e-4};
        w.ds.rbres.dist.at(1, 3) = {0.05, 0.0, 0.01, 0.0, 1e-5, 0.0};
        w.var(1, 0.0, 2.0, McDist::Unif, 0.5, 10, McCaseType::Fea, McVarRef::Diff);  // DIFF, unit 1/2
        // For an ABS variable the case holds the full state at value 3, so its influence is case 2
        // less nominal case 3. The DIFF variable above uses its case as it stands.
        w.var(2, 1.0, 3.0, McDist::Norm, 0.3, 20, McCaseType::Fea, McVarRef::Abs);  // ABS, unit 1/2
        w.monte(6);
        w.ctx.mcprm.nomsid = 30;
        w.ctx.mcprm.nomrb = c.addnom;
        w.run(12345);
        // Nominal value and uncertainty must repeat those given to w.var, in the same order, or
        // the replayed trials no longer match the files.
        const auto x = mcsurf_replay(12345, 6, {{0.0, 0.5, 1}, {1.0, 0.3, 2}});
        const auto mco = w.csv("_mco.csv");
        // One header, one nominal line, six trials and six statistics rows make 14 lines, so trial
        // i (from 0) stands at index 2 + i.
        ASSERT_GE(mco.size(), 2u + 6u + 6u);
        for (const std::string& l : mco) EXPECT_EQ(l.find("     102,"), std::string::npos) << "DATUM slot: " << l;
        for (int i = 0; i < 6; ++i) {
            const auto f = mcfields(mco[static_cast<std::size_t>(2 + i)]);
            ASSERT_EQ(f.size(), 10u);
            EXPECT_EQ(f[0], "101");
            EXPECT_EQ(f[1], std::to_string(i + 1));
            // Turns each drawn value into a multiple of its case: the deviation from nominal over
            // varval - nomval, which is 2 for both variables. A second value of 1.2 gives d2 =
            // (1.2 - 1.0) / 2 = 0.1.
            const double d1 = (x[static_cast<std::size_t>(i)][0] - 0.0) / 2.0, d2 = (x[static_cast<std::size_t>(i)][1] - 1.0) / 2.0;
            const double a = c.addnom == 1 ? 1.0 : 0.0;
            const std::array<double, 6> rb1 = w.ds.rbres.dist.at(1, 1), rb2 = w.ds.rbres.dist.at(1, 2), rb0 = w.ds.rbres.dist.at(1, 3);
            for (std::size_t k = 0; k < 6; ++k) {
                // For RB-T1 with the nominal added and d2 = 0.1 this is 0.05 + d1 * 0 + 0.1 * (0.1
                // - 0.05) = 0.055.
                const double want = a * rb0[k] + d1 * rb1[k] + d2 * (rb2[k] - rb0[k]);
                // The tolerance is relative because the file keeps only six significant digits of
                // each value.
                EXPECT_NEAR(mcnum(f[2 + k]), want, 1e-5 * std::fabs(want) + 1e-300) << "trial " << i << " RB " << k;
            }
            double ss = 0.0, lo = 1e300, hi = -1e300;
            for (std::size_t e = 0; e < 4; ++e) {
                const McNode& n = nodes[e];
                // The third node has weight 0 and must count neither in the RMS nor in the highest
                // and lowest value.
                if (!(n.w > 0.0)) continue;
                // SAG measures along z, NORM along the node normal. Shape 99 is tested last, so it
                // overrides either with the direction towards the z axis: the node at (0, 2) gets
                // (0, -1, 0).
                std::array<double, 3> d = {0.0, 0.0, 1.0};
                if (c.dispcomp == DispComp::Norm) d = {n.nx, n.ny, n.nz};
                if (c.geomtype == 99) {
                    const double t = std::atan2(n.y, n.x);
                    d = {-std::cos(t), -std::sin(t), 0.0};
                }
                double m = 0.0;
                for (std::size_t k = 0; k < 3; ++k) m += d[k] * (a * u0[e][k] + d1 * u1[e][k] + d2 * (u2[e][k] - u0[e][k]));
                // The weighted squares are not divided by the sum of the weights, which is 3.5
                // here, so the expected RMS is the root of the plain sum.
                ss += n.w * m * m;
                lo = std::min(lo, m);
                hi = std::max(hi, m);
            }
            EXPECT_NEAR(mcnum(f[8]), std::sqrt(ss) / 0.5, 1e-5 * std::sqrt(ss) / 0.5) << "trial " << i << " RMS";
            EXPECT_NEAR(mcnum(f[9]), (hi - lo) / 0.5, 1e-5 * (hi - lo) / 0.5 + 1e-300) << "trial " << i << " P-V";
        }
        // The nominal line holds the nominal case's own values.
        const auto nom = mcfields(mco[1]);
        EXPECT_EQ(nom[1], "0");
        EXPECT_NEAR(mcnum(nom[2]), 0.05, 1e-9);
        // Header, labels, statistics rows and the report table.
        EXPECT_EQ(mco[0], "   SID  ,   Step,  RB-T1      ,  RB-T2      ,  RB-T3      ,  RB-R1      ,  RB-R2      ,  RB-R3      ,  Sur-RMS    ,  Sur-P-V    ");
        // Index 8 is the first line after header, nominal line and six trials; index 13 is the
        // last of the six statistics rows.
        EXPECT_EQ(mco[8].substr(0, 16), "     101,Mean   ");
        EXPECT_EQ(mco[13].substr(0, 16), "     101,Min    ");
        const auto rep = w.report();
        EXPECT_TRUE(contains(rep, "   Monte Carlo Results of Surface#=    1  SID=     101"));
        EXPECT_FALSE(contains(rep, "   Monte Carlo Results of Surface#=    2  SID=     102"));
        // Accepts the seed with or without padding, so the test does not fix the width of that
        // field.
        EXPECT_TRUE(contains(rep, "  Random seed        = 12345") || contains(rep, "  Random seed        =    12345"));
    }
}

TEST(McSurface, SameSeedSameFilesAndUncertZeroGivesZero)
{
    auto make = [](McWorld& w, std::uint64_t seed, double unc) {
        std::vector<McNode> nodes = {{1, 1.0, 0.0, 1.0}, {1, 0.0, 1.0, 1.0}};
        w.build(1, nodes, {{10, 1}});
        w.setu(1, 0, 0.0, 0.0, 1.0);
        w.setu(1, 1, 0.0, 0.0, -1.0);
        w.var(1, 0.0, 1.0, McDist::Unif, unc, 10);
        w.monte(40);
        w.run(seed);
    };
    // Each world runs once: a and b differ in nothing, z only in its uncertainty of 0.
    McWorld a, b, z;
    make(a, 99, 0.5);
    make(b, 99, 0.5);
    make(z, 99, 0.0);
    for (const char* f : {"_gam.csv", "_mco.csv", "_cump.csv"}) EXPECT_EQ(a.csv(f), b.csv(f)) << f;
    // Uncert 0 and add-nominal NO: every trial column is 0.
    const auto mco = z.csv("_mco.csv");
    // With no uncertainty every draw equals the nominal value 0, so the deviation is 0 whatever
    // the random numbers were.
    for (int i = 0; i < 40; ++i) {
        const auto f = mcfields(mco[static_cast<std::size_t>(2 + i)]);
        for (std::size_t k = 2; k < f.size(); ++k) EXPECT_EQ(mcnum(f[k]), 0.0) << i << " " << k;
    }
}

// The trials go over the cores in fixed blocks of trials: the files are the same at any
// thread count.
TEST(McSurface, TrialFilesDoNotDependOnTheThreadCount)
{
    auto filesat = [](std::size_t threads) {
        // Has to stand before the run and live until the lambda returns, so the whole analysis
        // works at the requested thread count.
        ThreadCount guard(threads);
        McWorld w;
        std::vector<McNode> nodes = {{1, 1.0, 0.0, 1.0}, {1, 0.0, 1.0, 1.0}, {1, -1.0, 0.5, 0.3}};
        w.build(1, nodes, {{10, 1}, {20, 1}});
        w.setu(1, 0, 0.0, 0.0, 1.0);
        w.setu(1, 1, 0.0, 0.0, -1.0);
        w.setu(1, 2, 0.3, 0.0, 0.5);
        w.var(1, 0.0, 1.0, McDist::Unif, 0.5, 10);
        w.var(2, 0.0, 1.0, McDist::Norm, 0.2, 20);
        w.monte(400);  // many blocks of trials
        w.run(7);
        std::vector<std::vector<std::string>> files;
        for (const char* f : {"_gam.csv", "_mco.csv", "_cump.csv"}) files.push_back(w.csv(f));
        return files;
    };
    const auto one = filesat(1);
    // Entry 1 is _mco.csv. Requiring more than 400 lines shows that the trials were written, so
    // the comparison below cannot pass on empty files.
    ASSERT_GT(one[1].size(), 400u);
    for (std::size_t threads : {2, 3, 0}) EXPECT_EQ(one, filesat(threads)) << threads;
}

TEST(McSurface, SlotWithoutWeightedNodesReportsZeroPeakToValley)
{
    McWorld w;
    // The last number of each node is its weight, 0 for both, so the slot has nodes but none that
    // count.
    w.build(1, {{1, 1.0, 0.0, 0.0}, {1, 0.0, 1.0, 0.0}}, {{10, 1}});
    w.setu(1, 0, 0.0, 0.0, 1.0);
    w.var(1, 0.0, 1.0, McDist::Unif, 1.0, 10);
    w.monte(3);
    w.run();
    const auto mco = w.csv("_mco.csv");
    // The first node does move by 1 in z, so the zeros come from the missing weight and not from a
    // missing displacement.
    for (int i = 0; i < 3; ++i) {
        const auto f = mcfields(mco[static_cast<std::size_t>(2 + i)]);
        EXPECT_EQ(mcnum(f[8]), 0.0);
        EXPECT_EQ(mcnum(f[9]), 0.0);
    }
}

TEST(McSurface, VariableWithoutChangeThatMatchesACaseStops)
{
    McWorld w;
    w.build(1, {{1, 1.0, 0.0, 1.0}}, {{10, 1}});
    // Nominal and varied value are both 2, so the change the case would be divided by is 0. Case
    // 10 exists, so the run has to stop and name the variable.
    w.var(17, 2.0, 2.0, McDist::Unif, 1.0, 10);
    w.monte(3);
    w.expectstop([&] { w.run(); });
    EXPECT_NE(w.screen.find("MCVID=17"), std::string::npos) << w.screen;
    // One that matches no case keeps its zero influence.
    McWorld q;
    q.build(1, {{1, 1.0, 0.0, 1.0}}, {{10, 1}});
    // Id 11 matches no case, so nothing is divided by the zero change and the run completes with
    // its header, nominal line, three trials and six statistics rows.
    q.var(17, 2.0, 2.0, McDist::Unif, 1.0, 11);
    q.monte(3);
    q.run();
    EXPECT_EQ(q.csv("_mco.csv").size(), 2u + 3u + 6u);
}

}  // namespace
}  // namespace marvex::testing
