// The per-case bounded step of the correction run: which cases are searched and flagged,
// the lines it writes, the strokes each method leaves (unselected actuators at 0), and the
// check block of the objective routine at ACTDIAG 4.
#include "actuators/boundedstep.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "actuators/acecon.hpp"
#include "actuators/actreport.hpp"
#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {
namespace {

// Runs boundedcases on a small problem held in memory and compares the stroke flags, the resulting
// strokes and the exact report text with expected values. The fixture opens job.fit and captures
// the screen. A test then sets the controls in ctx, calls rows() to build the constraint table,
// and calls step(), which overwrites the strokes and statistics passed to it. The report keeps
// growing during a test, so a test that steps more than once notes the length beforehand and
// examines the tail.
constexpr int kStepNat = 3;

// Three actuators, two cases; the grids of slot 1 are entries 1 and 2, entry 3 is slot 2's.
class BoundedStep : public InTempDir {
protected:
    RunContext ctx;
    std::string screen;
    ResultsArray ra;
    GridArrays grids;
    Acecon acecon;
    ActDerived derived;
    // Influence products as a 3 × 3 matrix, indexed i + 3·j. It is symmetric and non-singular
    // (determinant 7), so the right-hand side built in step() has exactly one unbounded solution.
    std::vector<double> h0 = {2.0, 0.5, 0.0, 0.5, 2.0, 0.5, 0.0, 0.5, 2.0};

    void SetUp() override
    {
        InTempDir::SetUp();
        setdefaults(ctx);
        ASSERT_TRUE(ctx.io.open(ctx.units.report, "job.fit", FileStatus::Replace));
        ctx.io.capturescreen(&screen);
        ctx.solreals.wavelength = 0.5;
        ra.ngt = 3;
        ra.ndt = 2;
        ra.nat = kStepNat;
        ra.stride = kRecordValues;
        // Identity map: value p of a record sits at position p, so tests can address record values
        // by plain offset.
        for (int p = 0; p < kRecordValues; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
        // 108 disturbance values plus 54 influence values, 162 in all. This must agree with the
        // sizes given to dist and act below.
        ra.mxx = 18 * 3 * 2 + 6 * 3 * kStepNat;
        ra.dist.assign(18 * 3 * 2, 0.0);
        ra.act.assign(6 * 3 * kStepNat, 0.0);
        grids.ngrid = grids.ngt = 3;
        grids.gridtab.resize(3);
        grids.gridwt.resize(3);
        const int owner[3] = {1, 1, 2};
        for (std::size_t e = 0; e < 3; ++e) {
            grids.gridtab[e][0] = owner[e];
            grids.gridwt[e][0] = 0.5;
        }
    }
    void TearDown() override
    {
        // Detach the capture while the string still exists: screen is declared after ctx and is
        // therefore destroyed before it.
        ctx.io.capturescreen(nullptr);
        InTempDir::TearDown();
    }

    // Constraint rows of the run: ncon copies of the loose row x1 + x2 + x3 − 100 <= 0.
    void rows(int ncon)
    {
        // With ncon = 0 the table still gets one row and one column, so it is never created empty.
        // With rows present, the extra column holds the constant term. Strokes within ±1 sum to at
        // most 3, so a row is then at most −97 and cannot become active; it only makes constraints
        // exist.
        derived.ncon = ncon;
        derived.rows = std::max(ncon, 1);
        derived.cols = ncon > 0 ? kStepNat + 1 : 1;
        createacecon(acecon, derived.rows, derived.cols, kStepNat, 2);
        for (int r = 1; r <= ncon; ++r) {
            for (int k = 1; k <= kStepNat; ++k) acecon.at(r, k) = 1.0;
            acecon.at(r, kStepNat + 1) = -100.0;
            acecon.ids[static_cast<std::size_t>(r - 1)] = r;
        }
    }

    std::string report()
    {
        // Flush first, otherwise buffered lines could be absent from the file read back. The
        // result is everything written since SetUp, not just the last step.
        ctx.io.flush(ctx.units.report);
        return slurp("job.fit");
    }

    // Runs the step on strokes c (3 × 2) with bounds [lower, upper] for every actuator.
    void step(std::vector<double>& c, const std::vector<int>& sel, std::int64_t nact0, double lower, double upper,
              std::vector<ActCaseStats>& stats)
    {
        const std::vector<double> lo(kStepNat, lower), hi(kStepNat, upper);
        // f0 = h0·c for each case, which makes the strokes passed in the exact unbounded solution.
        // For c = (3, 0, 0) it gives f0 = (6, 1.5, 0).
        std::vector<double> f0(6, 0.0);
        for (int d = 0; d < 2; ++d)
            for (int i = 0; i < kStepNat; ++i)
                for (int j = 0; j < kStepNat; ++j)
                    f0[static_cast<std::size_t>(i + 3 * d)] += h0[static_cast<std::size_t>(i + 3 * j)] * c[static_cast<std::size_t>(j + 3 * d)];
        // Start from fresh statistics so that no flag survives from an earlier step. The 0.5 of
        // case 1 is the value expected later in the "Unbounded surface RMS" line.
        stats.assign(2, ActCaseStats{});
        stats[0].rms[0] = 0.5;
        stats[1].rms[0] = 0.25;
        BoundedStepData data{1, 7, nact0, sel, lo, hi, h0, f0, c, stats, acecon, derived, ra, grids, 1, 2};
        boundedcases(ctx, data);
    }
};

// Separates two decisions: whether a case is searched and whether it is flagged. A constraint row
// sends both cases to the search even when their strokes lie within the bounds, while the Bounded
// flag also needs LIMIT on and a stroke outside its bounds.
TEST_F(BoundedStep, SearchDecisionAndFlags)
{
    using enum StrokeFlag;
    // Bounds are ±1 throughout. Strokes of exactly 1.0 and −1.0 in the first entry do not count as
    // violations. In the last entry 5.0 belongs to actuator 2, which is not selected, and −5.0 to
    // actuator 3, which is selected but lies beyond nact0 = 2.
    struct Case {
        const char* what;
        int limits, ncon;
        OptMeth method;
        std::vector<int> sel;
        std::int64_t nact0;
        std::vector<double> c;  // unbounded strokes, case 1 then case 2
        std::vector<StrokeFlag> flags;
        std::vector<bool> searched;
    } cases[] = {
        {"inside the bounds and at a bound", 1, 0, OptMeth::Maxval, {1, 1, 1}, 3, {0.5, -0.5, 0.0, 1.0, -1.0, 0.2}, {Unbounded, Unbounded}, {false, false}},
        {"NOLIMIT with rows searches every case", 0, 1, OptMeth::Adsopt, {1, 1, 1}, 3, {0.5, 0.5, 0.0, 3.0, 0.0, 0.0}, {Unbounded, Unbounded}, {true, true}},
        {"LIMIT with rows flags only violators", 1, 1, OptMeth::Adsopt, {1, 1, 1}, 3, {0.5, 0.5, 0.0, 3.0, 0.0, 0.0}, {Unbounded, Bounded}, {true, true}},
        {"unselected and augmented actuators do not trigger", 1, 0, OptMeth::Maxval, {1, 0, 1}, 2, {0.0, 5.0, 0.0, 0.0, 0.0, -5.0}, {Unbounded, Unbounded},
         {false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ctx.outopts.diagprt = 1;
        ctx.actctl.limits = k.limits;
        ctx.actctl.optmeth = k.method;
        rows(k.ncon);
        std::vector<double> c = k.c;
        std::vector<ActCaseStats> stats;
        // The report accumulates over the table entries, so only text after this length belongs to
        // the current one.
        const std::size_t before = report().size();
        screen.clear();
        step(c, k.sel, k.nact0, -1.0, 1.0, stats);
        const std::string out = report().substr(before);
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(stats[static_cast<std::size_t>(d)].flag, k.flags[static_cast<std::size_t>(d)]) << d;
            const std::string begin = "  Begin bounded search for loadcase =       " + std::to_string(d + 1) + "\n";
            EXPECT_EQ(out.find(begin) != std::string::npos, k.searched[static_cast<std::size_t>(d)]) << out;
            EXPECT_EQ(screen.find("Begin bounded search loadcase  =") != std::string::npos,
                      k.searched[0] || k.searched[1]);
        }
        // Without a search the step must be invisible: no report text even with diagprt at 1, and
        // strokes equal bit for bit.
        if (!k.searched[0] && !k.searched[1]) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(c, k.c);
        }
    }
}

// Case 1 violates with 3.0 on actuator 1, while actuator 2 is unselected yet comes in with 4.0, so
// its zero must be set by the step. Actuator 3 is only required to stay within the bounds, not to
// reach a particular value.
TEST_F(BoundedStep, EveryMethodLeavesUnselectedActuatorsAtZero)
{
    for (const OptMeth method : {OptMeth::Maxval, OptMeth::Adsopt, OptMeth::Dotopt}) {
        SCOPED_TRACE(codeof(method));
        ctx.outopts.diagprt = 0;
        ctx.actctl.limits = 1;
        ctx.actctl.optmeth = method;
        rows(0);
        std::vector<double> c = {3.0, 4.0, 0.5, 0.1, 0.2, 0.3};
        std::vector<ActCaseStats> stats;
        step(c, {1, 0, 1}, 3, -1.0, 1.0, stats);
        EXPECT_EQ(stats[0].flag, StrokeFlag::Bounded);
        EXPECT_EQ(c[1], 0.0);
        EXPECT_NEAR(c[0], 1.0, 1e-9);
        for (int j = 0; j < 3; ++j) EXPECT_LE(std::fabs(c[static_cast<std::size_t>(j)]), 1.0);
        // Case 2 lies inside the bounds and there are no rows, so its strokes must come back
        // exactly unchanged, without a tolerance.
        EXPECT_EQ(std::vector<double>(c.begin() + 3, c.end()), (std::vector<double>{0.1, 0.2, 0.3}));
    }
}

// The ADS settings must appear even with both diagnostic levels at 0, whereas the approach line
// and the unbounded list must not. The single row makes case 2 searched as well, which is what
// produces a second settings block.
TEST_F(BoundedStep, SettingsLinesOfEveryAdsSearchAndTheUnboundedList)
{
    ctx.outopts.diagprt = 0;
    derived.diaglevel = 0;
    ctx.actctl.limits = 1;
    ctx.actctl.optmeth = OptMeth::Adsopt;
    rows(1);
    std::vector<double> c = {3.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    std::vector<ActCaseStats> stats;
    step(c, {1, 1, 1}, 3, -1.0, 1.0, stats);
    std::string out = report();
    EXPECT_EQ(out.find("ADS NLP approach"), std::string::npos);
    EXPECT_EQ(out.find("List unbounded"), std::string::npos);
    // The ISTRAT of case 1 is the deck's; the driver writes back 1 for case 2 (rows exist).
    EXPECT_NE(out.find("     ISTRAT  =       0\n     IOPT    =       3\n     IONED   =       2\n     IPRINT  =       0\n"
                       "     ITMAX   =     100\n     JTMAX   =      20\n     DABOBJ  =  1.0000E-05\n"
                       "     DELOBJ  =  1.0000E-05\n     ZRO     =  1.0000E-06\n     CTLMIN  =  2.0000E-06\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("     ISTRAT  =       1\n"), std::string::npos);

    ctx.outopts.diagprt = 2;
    derived.diaglevel = 1;
    ctx.actctl.optmeth = OptMeth::Dotopt;
    // The first step overwrote c, so the violating strokes are restored before the second one.
    c = {3.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const std::size_t before = out.size();
    // Actuator 2 is left out here, so the expected list goes from actuator 1 straight to 3 and
    // keeps the original numbers.
    step(c, {1, 0, 1}, 3, -1.0, 1.0, stats);
    out = report().substr(before);
    EXPECT_NE(out.find("\n  Begin bounded search for loadcase =       1\n\n  List unbounded actuator soln & act bounds\n"
                       "      act#         value   lower bnd   upper bnd\n"
                       "         1    3.0000E+00 -1.0000E+00  1.0000E+00\n"
                       "         3    0.0000E+00 -1.0000E+00  1.0000E+00\n"
                       "  Unbounded surface RMS=   5.0000E-01\n  DOT NLP approach\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("ISTRAT"), std::string::npos);
}

// The report is compared as a whole, so the block must appear once, for case 1, with no search
// lines; limits off and no rows keep both cases out of the search. b0 is h0·c over all three
// actuators, including the unselected stroke 7: its third value is 0.5·0.5 + 2·7 = 14.25. The
// gradient of actuator 3 is nevertheless 0.
TEST_F(BoundedStep, ObjectiveCheckAtActdiagFourForCaseOne)
{
    // Slot 1: weights 0.5, disturbance 1 and 3, influences (1, 1) and (1, −1); actuator 3
    // is not selected. Entry 3 (slot 2) carries values that must not count.
    const double dist[3] = {1.0, 3.0, 100.0}, phi1[3] = {1.0, 1.0, 50.0}, phi2[3] = {1.0, -1.0, 50.0};
    // Entry 1 leaves 1 − 1 + 0.5 = 0.5 and entry 2 leaves 3 − 1 − 0.5 = 1.5. The input RMS is
    // √(0.5·1 + 0.5·9) = √5 and the corrected one √1.25 = 1.118.
    for (std::int64_t e = 1; e <= 3; ++e) {
        const auto i = static_cast<std::size_t>(e - 1);
        ra.at(ra.row(ctx, RowGroup::DistFirst, 1, e) + 3) = dist[i];
        ra.at(ra.row(ctx, RowGroup::Act, 1, e) + 3) = phi1[i];
        ra.at(ra.row(ctx, RowGroup::Act, 2, e) + 3) = phi2[i];
        // A non-zero influence for the unselected actuator: with its stroke of 7 it would add 63
        // to every residual if it were counted.
        ra.at(ra.row(ctx, RowGroup::Act, 3, e) + 3) = 9.0;
    }
    ctx.outopts.diagprt = 1;
    derived.diaglevel = 4;
    ctx.actctl.limits = 0;
    rows(0);
    std::vector<double> c = {-1.0, 0.5, 7.0, 0.0, 0.0, 0.0};
    std::vector<ActCaseStats> stats;
    step(c, {1, 1, 0}, 3, -10.0, 10.0, stats);
    // r = (0.5, 1.5): Σw·r² = 1.25 over 0.5² gives 5; gradient (2, −1)/0.25; input RMS √5.
    EXPECT_EQ(report(), "\n\n ############### check calcobj\n"
                        " obj=   5.000E+00\n"
                        " b0 = rhs\n  -1.750E+00   4.000E+00   1.425E+01\n"
                        " b1 = act\n  -1.000E+00   5.000E-01   7.000E+00\n"
                        " b2 = fgrad\n   8.000E+00  -4.000E+00   0.000E+00\n"
                        " input rms\n rms=   2.236E+00\n"
                        " corrected rms\n rms=   1.118E+00\n");
}

}  // namespace
}  // namespace marvex::testing
