// The system wavefront polynomials: the system coefficients as the model's sensitivities
// times the surface results for every SUBT combination, each slot's share, magnitude and
// phase, total and residual RMS for both normalisations, the surfaces' shares of the RMS
// and the estimate of the error in the residual RMS from the input RMS scratch.
#include <gtest/gtest.h>

#include <cmath>

#include "syswfefixture.hpp"
#include "run/stop.hpp"
#include "syswfe/syspoly.hpp"

namespace marvex::testing {
namespace {

// A hand-chosen, irregular value for every index triple.
double syspolytest_value(int a, int b, int c)
{
    // The squared b and the product a * c make the three indices act differently, so an index
    // swapped in the sums of syscoefs gives another number and the comparison fails.
    return std::sin(1.3 * a + 0.7 * b * b + 0.11 * c) + 0.05 * a * c;
}

// Slot s takes entry s - 1 of both arrays, so one case mixes three SUBT settings in a single sum.
struct SubtCase {
    const char* name;
    int rbsub[3];   // SUBT field 2 of slots 1..3: NONE -1, DEC 0, ALL 1, BFP 2
    int powsub[3];  // SUBT field 3: NONE 0, SAG 1, ROC1D 3, ROC3D and ROC 4
};

TEST(SystemPolynomials, CoefficientsAreTheSensitivitiesTimesTheSurfaceResults)
{
    // Between them the cases reach each rigid-body code (-1, 0, 1, 2) and each power code (0, 1,
    // 3, 4) at least once.
    const SubtCase cases[] = {
        {"NONE, DEC, ALL with ROC1D", {-1, 0, 1}, {3, 3, 3}},
        {"BFP, ALL, DEC with ROC3D", {2, 1, 0}, {4, 4, 4}},
        {"ALL with ROC, SAG, none", {1, 1, 1}, {4, 1, 0}},
        {"DEC without power, NONE with ROC3D, ALL with ROC1D", {0, -1, 1}, {0, 4, 3}},
    };
    for (const SubtCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        SysWfeRun run(3);
        const SysColumns cols = run.columns();
        const int ncol = cols.ncol, ncase = 3, mxz = 4;
        LomModel lom;
        lom.create(3, ncol, mxz);
        for (int s = 1; s <= 3; ++s)
            for (int j = 1; j <= ncol; ++j) {
                // Columns 1 to 6 pair with the six rigid-body motions; column 7 pairs with the
                // change of radius.
                for (int p = 1; p <= 7; ++p) lom.rbat(s, j, p) = syspolytest_value(s, j, p);
                for (int t = 1; t <= mxz; ++t) lom.znat(s, j, t) = syspolytest_value(j, t, s + 7);
            }
        SysStageData d;
        d.create(3, ncase, mxz);
        for (int s = 1; s <= 3; ++s) {
            d.rbsub[static_cast<std::size_t>(s)] = sc.rbsub[s - 1];
            d.powsub[static_cast<std::size_t>(s)] = sc.powsub[s - 1];
            for (int c = 1; c <= ncase; ++c) {
                for (int q = 0; q < 6; ++q) d.rb[d.sc(s, c)][static_cast<std::size_t>(q)] = syspolytest_value(c, q, s) * 1e-3;
                // The two radius changes differ clearly, so reading the wrong one shows: slot 2 in
                // case 1 has 1.02 here and 2.96 in droc3.
                d.droc1[d.sc(s, c)] = 0.01 * s + c;
                d.droc3[d.sc(s, c)] = -0.02 * s + 3 * c;
                for (int t = 1; t <= mxz; ++t) d.coefat(s, t, c) = syspolytest_value(t, c, s + 3);
            }
        }
        // Both count lists are indexed by slot from 1, with entry 0 unused. A count of 7 takes in
        // the radius column; 4 matches mxz, so no polynomial column is cut off.
        const std::vector<int> all7 = {0, 7, 7, 7}, poly = {0, 4, 4, 4};
        SysResults res;
        res.create(ncol, ncase, 3);
        syscoefs(lom, all7, poly, d, mxz, res);

        for (int c = 1; c <= ncase; ++c)
            for (int j = 1; j <= ncol; ++j) {
                double want = 0.0, parts = 0.0;
                for (int s = 1; s <= 3; ++s) {
                    double share = 0.0;
                    const int rb = sc.rbsub[s - 1], pw = sc.powsub[s - 1];
                    // NONE drops the radius term together with the motions: slot 1 of the first
                    // case has power code 3, yet its share comes from the polynomials alone.
                    if (rb != -1) {
                        // DEC keeps just the first two motions, the other codes all six.
                        const int nq = rb == 0 ? 2 : 6;
                        for (int q = 1; q <= nq; ++q) share += lom.rbat(s, j, q) * d.rb[d.sc(s, c)][static_cast<std::size_t>(q - 1)];
                        // Code 3 reads droc1 and code 4 reads droc3, both against sensitivity
                        // column 7. Codes 0 and 1 add no radius term.
                        if (pw == 3) share += lom.rbat(s, j, 7) * d.droc1[d.sc(s, c)];
                        if (pw == 4) share += lom.rbat(s, j, 7) * d.droc3[d.sc(s, c)];
                    }
                    // The polynomial part stands outside the SUBT test, because no code switches
                    // it off.
                    for (int t = 1; t <= mxz; ++t) share += lom.znat(s, j, t) * d.coefat(s, t, c);
                    want += share;
                    EXPECT_NEAR(res.contrib(j, c, s), share, 1e-12);
                    parts += res.contrib(j, c, s);
                }
                EXPECT_NEAR(res.coefat(j, c), want, 1e-12);
                // The stored slot shares must add up to the stored system coefficient, so that a
                // report by surface agrees with the total.
                EXPECT_NEAR(parts, res.coefat(j, c), 1e-12);
            }
    }
}

// A slot not in the model (counts 0) adds nothing.
TEST(SystemPolynomials, SlotsOutsideTheModelAddNothing)
{
    SysWfeRun run(2);
    const SysColumns cols = run.columns();
    LomModel lom;
    lom.create(2, cols.ncol, 2);
    for (double& v : lom.rb) v = 1.0;
    for (double& v : lom.zn) v = 1.0;
    SysStageData d;
    d.create(2, 1, 2);
    d.rb[0] = {1, 1, 1, 1, 1, 1};
    d.coefat(1, 1, 1) = 1.0;
    SysResults res;
    res.create(cols.ncol, 1, 2);
    // Sensitivities and surface results are nonzero on purpose. If the zero counts were ignored,
    // the coefficient 1 of slot 1 times its sensitivity 1 would already make the sums nonzero.
    syscoefs(lom, {0, 0, 0}, {0, 0, 0}, d, 2, res);
    for (double v : res.syscoef) EXPECT_EQ(v, 0.0);
}

struct MagPhaseCase {
    const char* name;
    int k;  // term (ZRN N 2 M 2: 1 piston, 2 tilt, 3 power, 4 astigmatism)
    double a, b;
    double mag, phase;
};

TEST(SystemPolynomials, MagnitudeAndPhase)
{
    // The phase is the angle of (A, B) in degrees divided by m: for A = 0, B = 2 and m = 2 it is
    // 90 / 2 = 45. For m = 0 there is no direction, so -0.5 stays a signed magnitude with phase 0
    // instead of becoming 0.5 at 180.
    const MagPhaseCase cases[] = {
        {"m = 0 keeps its sign", 3, -0.5, 0.0, -0.5, 0.0},
        {"m = 2, A = 0, B > 0", 4, 0.0, 2.0, 2.0, 45.0},
        {"m = 1 at 90 degrees", 2, 0.0, -3.0, 3.0, -90.0},
        {"all zero", 4, 0.0, 0.0, 0.0, 0.0},
    };
    SysWfeRun run(1);
    const SysColumns cols = run.columns();
    // The cases pick their terms by number, so the order of the terms is checked first; another
    // order would test the wrong m.
    ASSERT_EQ(cols.nzpsys, 4);
    ASSERT_EQ(cols.m(3), 0);
    ASSERT_EQ(cols.m(4), 2);
    for (const MagPhaseCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        SysResults res;
        res.create(cols.ncol, 1, 1);
        // Term k owns columns 2k - 1 (cosine, A) and 2k (sine, B): term 4 uses columns 7 and 8.
        // The results use the same pair for magnitude and phase.
        res.syscoef[res.jc(2 * mc.k - 1, 1)] = mc.a;
        res.syscoef[res.jc(2 * mc.k, 1)] = mc.b;
        sysderived(cols, res);
        EXPECT_NEAR(res.sysmagphi[res.jc(2 * mc.k - 1, 1)], mc.mag, 1e-14);
        EXPECT_NEAR(res.sysmagphi[res.jc(2 * mc.k, 1)], mc.phase, 1e-12);
    }
}

TEST(SystemPolynomials, TotalAndResidualRms)
{
    for (int type : {10, 11}) {
        SCOPED_TRACE(type);
        SysWfeRun run(1);
        // The type must be set before columns() is called, since the weights are built there from
        // sysopt.
        run.ctx.sysopt.fitwfe = type;
        const SysColumns cols = run.columns();
        ASSERT_EQ(cols.ncol, 8);
        SysResults res;
        res.create(cols.ncol, 1, 1);
        // Columns 2 and 6 are the sines of m = 0 terms, which do not exist, so they stay 0.
        const double coef[8] = {0.3, 0.0, 0.2, -0.1, 0.4, 0.0, 0.25, 0.15};
        for (int j = 1; j <= 8; ++j) res.syscoef[res.jc(j, 1)] = coef[j - 1];
        res.surfcontrib = res.syscoef;  // one slot holds everything
        sysderived(cols, res);
        // zwt: 1/sqrt(n+1) for m = 0, 1/sqrt(2(n+1)) otherwise; 1 for ZRN1.
        const double w[8] = {1.0, 0.0, 0.5, 0.5, 1 / std::sqrt(3.0), 0.0, 1 / std::sqrt(6.0), 1 / std::sqrt(6.0)};
        double total = 0.0, pow = 0.0;
        for (int j = 0; j < 8; ++j) {
            // Type 11 weights each existing column with 1, and the missing sine columns keep 0.
            // For the coefficients above the squared total is 0.17 with type 10 and 0.385 with
            // type 11.
            const double z = type == 11 ? (w[j] > 0.0 ? 1.0 : 0.0) : w[j];
            EXPECT_NEAR(cols.zwt[static_cast<std::size_t>(j)], z, 1e-15);
            total += z * z * coef[j] * coef[j];
            // Zero-based j = 6 and 7 are the astigmatism pair, all that remains once piston, tilt
            // and power are gone. The sum is 0.085 with type 11 and 0.085 / 6 with type 10.
            if (j >= 6) pow += z * z * coef[j] * coef[j];
        }
        EXPECT_NEAR(res.sysrms[0], std::sqrt(total), 1e-14);
        // Column 5: the RMS left without piston, tilt and power.
        EXPECT_NEAR(res.sysresrms[res.jc(5, 1)], std::sqrt(pow), 1e-14);
        // After the last term nothing is left. The tolerance is wide because a square root turns a
        // rounding remainder of 1e-16 into 1e-8.
        EXPECT_NEAR(res.sysresrms[res.jc(7, 1)], 0.0, 1e-7);
        // The residual belongs to a whole term and is stored in its cosine column; the sine column
        // holds exactly 0.
        EXPECT_EQ(res.sysresrms[res.jc(6, 1)], 0.0);
        EXPECT_NEAR(res.frac(1, 1), 1.0, 1e-14);
    }
}

TEST(SystemPolynomials, SurfaceSharesOfTheRms)
{
    SysWfeRun run(2);
    const SysColumns cols = run.columns();
    SysResults res;
    res.create(cols.ncol, 2, 2);
    // Case 1: slot 1 gives power 0.3, slot 2 astigmatism 0.4; case 2: nothing.
    const auto plane = static_cast<std::size_t>(cols.ncol) * 2;
    // Contributions are stored slot after slot, each slot taking ncol times 2 cases, so adding
    // plane moves to the same column and case of slot 2.
    res.surfcontrib[res.jc(5, 1)] = 0.3;
    res.surfcontrib[res.jc(7, 1) + plane] = 0.4;
    // The system coefficients are filled in by hand as the sum over the slots, because syscoefs is
    // not called here.
    res.syscoef[res.jc(5, 1)] = 0.3;
    res.syscoef[res.jc(7, 1)] = 0.4;
    sysderived(cols, res);
    // Each share is the RMS of one slot alone over the total. Here they are 0.728 and 0.686: their
    // squares add to 1, not the shares themselves.
    const double p = 0.3 / std::sqrt(3.0), a = 0.4 / std::sqrt(6.0);
    EXPECT_NEAR(res.sysrms[0], std::hypot(p, a), 1e-15);
    EXPECT_NEAR(res.frac(1, 1), p / std::hypot(p, a), 1e-14);
    EXPECT_NEAR(res.frac(2, 1), a / std::hypot(p, a), 1e-14);
    EXPECT_EQ(res.sysrms[1], 0.0);
    // A case with zero total RMS must give share 0, where a plain division 0 / 0 would give a NaN.
    EXPECT_EQ(res.frac(1, 2), 0.0);
    EXPECT_EQ(res.sysresrms[res.jc(1, 2)], 0.0);
}

// The input displacement RMS scratch (channel 88): slot by slot, case by case.
struct ResRmsRun : SysWfeRun {
    SysStageData d;
    ResRmsRun() : SysWfeRun(2)
    {
        d.create(2, 2, 1);
        for (int s = 1; s <= 2; ++s)
            for (int c = 1; c <= 2; ++c) {
                d.fitstat1[d.sc(s, c)] = 1.0;
                d.fitstat5[d.sc(s, c)] = 0.01 * s * c;
            }
        // The scratch is open but empty until lines() is called, which is the state of a run
        // without input RMS values.
        ctx.io.open(ctx.units.statscr, "", FileStatus::Scratch);
    }
    void lines(const std::vector<std::string>& l)
    {
        for (const std::string& s : l) ctx.io.write(ctx.units.statscr, s);
    }
};

TEST(SystemPolynomials, ResidualRmsErrorFromTheInputRms)
{
    ResRmsRun run;
    run.ctx.solreals.wavelength = 0.5;
    // V(2, 2) = 0 leaves slot 2 out of case 2.
    run.lines({" 1 1 0.5", " 1 2 0.25", " 2 1 1.0", " 2 2 0.0"});
    const std::vector<double> err = resrmserr(run.ctx, run.d, 0.5);
    ASSERT_EQ(err.size(), 2u);
    // The records hold slot, case and RMS. Each RMS is first divided by the wavelength 0.5, so 0.5
    // and 1.0 become 1.0 and 2.0; both ratios are 0.01 and their root sum square is 1.41 percent.
    EXPECT_NEAR(err[0], 100.0 * std::hypot(0.01 / 1.0, 0.02 / 2.0), 1e-12);
    // Slot 1 alone counts: 0.25 / 0.5 = 0.5 and 0.02 / 0.5 gives 4 percent. The zero of slot 2
    // must not become a divisor.
    EXPECT_NEAR(err[1], 100.0 * (0.02 / 0.5), 1e-12);
    EXPECT_EQ(run.warnings(), "");
}

TEST(SystemPolynomials, ResidualRmsErrorWithoutOrWithPartialInput)
{
    {
        ResRmsRun run;
        // An empty scratch is a normal state: zeros come back and no warning is written.
        const std::vector<double> err = resrmserr(run.ctx, run.d, 1.0);
        EXPECT_EQ(err, std::vector<double>(2, 0.0));
        EXPECT_EQ(run.warnings(), "");
    }
    {
        ResRmsRun run;
        // Slot 2 has no records, so the whole estimate falls back to zeros, even though slot 1 is
        // complete, and a warning says why.
        run.lines({" 1 1 0.5", " 1 2 0.25"});
        const std::vector<double> err = resrmserr(run.ctx, run.d, 1.0);
        EXPECT_EQ(err, std::vector<double>(2, 0.0));
        EXPECT_NE(run.warnings().find("input displacement RMS is missing"), std::string::npos);
    }
}

TEST(SystemPolynomials, UnreadableInputRmsStopsTheRun)
{
    ResRmsRun run;
    run.lines({" 1 1 0.5", " 1 2 abc"});
    const std::string screen = run.stopof([&] { resrmserr(run.ctx, run.d, 1.0); });
    EXPECT_NE(screen.find("channel 88"), std::string::npos) << screen;
    EXPECT_NE(screen.find("line 2"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex::testing
