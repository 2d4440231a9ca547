// The harmonic and random response of the surfaces with modal factors written to the
// modal-factor scratch channel by the test: the superposition's edge cases, one lightly
// damped mode over a sweep (transfer function, peak, combined RMS, Miles' equation), the
// mode shares, and the lines of the report and the files. Then the line of sight of the
// same runs: one pass's superposition, the jitter and drift split, and the phase's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dyntest.hpp"
#include "dynamics/losharm.hpp"
#include "dynamics/losrand.hpp"
#include "los/loscoeftab.hpp"
#include "dynamics/dynsetup.hpp"
#include "dynamics/surfmodal.hpp"
#include "dynamics/surfstep.hpp"

namespace marvex {
namespace {

using cd = std::complex<double>;
using dyntest::DynRun;
using dyntest::occurrences;
// Converts hertz to radians per second, so 100 Hz becomes 628.3. The tests hold their frequencies
// in Hz, while the oscillator formula and the velocity PSD need radians.
constexpr double kTwoPiHz = 6.283185307179586;
// The nine real components, without LosComp::None. The tests that loop over this list also index
// arrays with it, and None has no array slot of its own there.
constexpr LosComp kEveryLosComp[] = {LosComp::LiTx, LosComp::LiTy, LosComp::LiTv, LosComp::LiRx, LosComp::LiRy,
                                     LosComp::LiRv, LosComp::LoRx, LosComp::LoRy, LosComp::LoRv};

// The factor of one damped oscillator per unit modal force.
std::complex<float> oscillator(double fn, double zeta, double f)
{
    // Both frequencies go to radians first, because the factor is 1 / (wn² - w² + 2i·zeta·wn·w).
    // At f = 0 it is the static 1/wn², about 2.53e-6 for 100 Hz. At f = fn the real part of the
    // denominator vanishes and the factor is -i/(2·zeta·wn²), about 6.33e-5 in size for zeta 0.02.
    // With zeta = 0 that point would divide by zero.
    const double wn = kTwoPiHz * fn, w = kTwoPiHz * f;
    const cd q = 1.0 / cd(wn * wn - w * w, 2.0 * zeta * wn * w);
    // The sum is done in double and narrowed last, because the channel takes single-precision
    // factors. A test that wants a tight comparison has to use this rounded value and not the
    // double one.
    return {static_cast<float>(q.real()), static_cast<float>(q.imag())};
}

// Each case is one step with hand-made modes: row m of rb is the rigid-body motion of mode m, and
// q[m] is its complex factor, so rb and q need the same length. In the circular case X follows cos
// and Y follows -sin. The length of (X, Y) is then 1 at every instant, and the net translation is
// 1, not the 1.414 that combining the two peak magnitudes would give.
TEST(SurfStep, SuperpositionEdgeCases)
{
    // Components 0 to 5 are the six rigid-body motions, 6 is the net translation of Tx and Ty, and
    // 7 is the net tilt of Rx and Ry. For example, tilts of 3 and 4 in phase give component 7 the
    // value 5.
    struct Case {
        const char* what;
        std::vector<std::array<double, 6>> rb;
        std::vector<cd> q;
        int comp;        // 0-based component checked
        double mag, pha;  // pha < 0: not checked
    } cases[] = {
        {"q = i on a pure X motion: RB-Tx", {{1, 0, 0, 0, 0, 0}}, {cd(0, 1)}, 0, 1.0, 90.0},
        {"q = i on a pure X motion: RB-Tv", {{1, 0, 0, 0, 0, 0}}, {cd(0, 1)}, 6, 1.0, -1},
        {"q = i on a pure X motion: RB-Rv", {{1, 0, 0, 0, 0, 0}}, {cd(0, 1)}, 7, 0.0, -1},
        {"circular motion of two modes: RB-Tv", {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}}, {1.0, cd(0, 1)}, 6, 1.0, -1},
        {"circular motion of two modes: RB-Tx", {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}}, {1.0, cd(0, 1)}, 0, 1.0, 0.0},
        {"circular motion of two modes: RB-Ty", {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}}, {1.0, cd(0, 1)}, 1, 1.0, 90.0},
        {"tilt pair in phase: RB-Rv", {{0, 0, 0, 3, 4, 0}}, {cd(0, -1)}, 7, 5.0, -1},
        {"negative real factor: phase 180", {{0, 0, 2, 0, 0, 0}}, {-1.0}, 2, 2.0, 180.0},
    };
    for (const Case& c : cases) {
        SurfSlotModes s;
        s.rb = c.rb;
        SurfStepOut out;
        // No nodal field is attached to the slot, so these cases exercise the rigid-body part. The
        // components checked are in FE units or radians and do not depend on the 1.0 passed as the
        // wavelength.
        surfstep(s, c.q, 1.0, out);
        EXPECT_NEAR(out.mag[static_cast<std::size_t>(c.comp)], c.mag, 1e-14) << c.what;
        // The net lengths 6 and 7 carry -1 in the table and skip the phase check. Phases that are
        // checked lie at or above 0, so the sign can serve as the marker.
        if (c.pha >= 0.0) {
            EXPECT_NEAR(out.pha[static_cast<std::size_t>(c.comp)], c.pha, 1e-12) << c.what;
        }
    }
}

// Worked numbers: U = 2, a = 0.25, lambda = 0.5. With the nodes 90 degrees apart, the weighted sum
// of squares is 0.25·4·(cos² + sin²) = 1 at every instant, so the surface RMS is 1/0.5 = 2 waves.
// Nodes moving in phase would give sqrt(2)/0.5 = 2.83, so the result shows that phase is
// respected.
TEST(SurfStep, SurfaceRmsInWavesAndModalRms)
{
    // Two nodes of weight a, 90 degrees apart, amplitude U: U·sqrt(a)/lambda.
    ResultsArray ra = dyntest::resultsof(2, 2);
    // Just the two diagonal entries are set, so each mode moves one node and the factors 1 and i
    // put the two nodes in quadrature.
    dyntest::normalof(ra, 0, 0) = 2.0;
    dyntest::normalof(ra, 1, 1) = 2.0;
    const std::vector<double> wt = {0.25, 0.25};
    const std::vector<std::int64_t> grids = {0, 1};
    const SlotModalField field = slotmodalfield(ra, grids, wt, 2);
    // Zero rigid-body motion for two modes. The row count has to match the two factors passed to
    // surfstep, even though component 10, the surface RMS, comes from the nodal field.
    const std::vector<std::array<double, 6>> rb(2);
    SurfSlotModes s;
    s.rb = rb;
    // The slot keeps the address of the field, so the field must stay alive until surfstep has
    // returned.
    s.field = &field;
    SurfStepOut out;
    surfstep(s, std::vector<cd>{1.0, cd(0, 1)}, 0.5, out);
    EXPECT_NEAR(out.mag[10], 2.0 * 0.5 / 0.5, 1e-14);
    EXPECT_NEAR(out.modal[1][10], 1.0 * 2.0 * 0.5 / 0.5, 1e-14);
}

// One surface moving along Z in one mode with the factor of a damped oscillator.
struct OneMode {
    // The run, the oscillator constants and the step list belong together: a test computes its
    // expected values from fn, zeta and f, the same numbers that produced the factors on the
    // scratch channel.
    DynRun r;
    double fn = 100.0, zeta = 0.02;
    std::vector<double> f;
    explicit OneMode(std::vector<double> steps) : f(std::move(steps))
    {
        // One surface with SID 11, no segments, one mode. Slots and modes count from 1 in
        // r.rb(slot, mode), while the step and mode handed to the factor callback count from 0.
        r.slots({11}, 0, 1);
        r.rb(1, 1) = {0, 0, 1, 0, 0, 0};
        // With no nodes there is no surface figure to superpose, so the motion of this surface is
        // purely the rigid-body Tz set above.
        r.grids({}, {});
        r.modefreq = {fn};
        // The unit Tz motion makes the response of component 2 equal to the oscillator factor
        // itself, so no mode-shape scale enters the expected values.
        r.factors(f, [&](std::size_t j, int) { return oscillator(fn, zeta, f[j]); });
    }
};

// Returns f0 to f1 with both ends included: 50 to 150 by 0.5 gives n = 200 and 201 steps.
std::vector<double> uniform(double f0, double f1, double df)
{
    std::vector<double> f;
    // Rounding to the nearest integer matters, since a step such as 0.05 has no exact binary form
    // and a quotient just under 20000 would lose the last step if truncated.
    const auto n = static_cast<int>(std::lround((f1 - f0) / df));
    // Each value is computed from the index and not by adding df repeatedly, so rounding errors do
    // not build up over 20001 steps.
    for (int i = 0; i <= n; ++i) f.push_back(f0 + df * i);
    return f;
}

TEST(FreqResp, OneModeTransferFunctionPeakAndCombinedRms)
{
    OneMode m(uniform(50.0, 150.0, 0.5));
    // The output choices are set before opendynfiles, which is called before the run that fills
    // the transfer-function file.
    m.r.ctx.outopts.dyntf = DynSel::Surf;  // SURF, MAG
    m.r.ctx.outopts.dynform = DynForm::Mag;
    opendynfiles(m.r.ctx);
    const FreqRespResult res = m.r.run();
    const auto lines = dyntest::linesof(m.r.file("job_dyn_frfn.csv"));
    // The row of column names is searched for by its text, so the number of note lines above it
    // does not matter. The row for step j is then row + 1 + j.
    std::size_t row = 0;
    while (row < lines.size() && lines[row].rfind("      Freq", 0) != 0) ++row;
    ASSERT_LT(row + m.f.size(), lines.size() + 1);
    double sumsq = 0.0;
    for (std::size_t j = 0; j < m.f.size(); ++j) {
        const std::string& l = lines[row + 1 + j];
        // The expected value is the single-precision factor widened again, that is, the number the
        // run reads. Its squared size is summed for the combined RMS checked after the loop.
        const cd q = cd(oscillator(m.fn, m.zeta, m.f[j]));
        sumsq += std::norm(q);
        // A row is 10 columns of frequency followed by 13 columns per value, a comma and a
        // 12-column number. The frequency has four decimals, hence the tolerance of 1e-4.
        EXPECT_NEAR(std::stod(l.substr(0, 10)), m.f[j], 1e-4);
        // RB-Tz magnitude and phase: the fifth and sixth value.
        const double mag = std::stod(l.substr(10 + 4 * 13 + 1, 12)), pha = std::stod(l.substr(10 + 5 * 13 + 1, 12));
        // The value is printed with six significant digits, so rounding alone can shift it by up
        // to 5e-6 of its size; the tolerance allows twice that.
        EXPECT_NEAR(mag, std::abs(q), 1e-5 * std::abs(q)) << l;
        EXPECT_NEAR(pha, phasedeg(q), 1e-4 * 360.0) << l;
    }
    ASSERT_EQ(res.slots.size(), 1u);
    // The displacement of a damped oscillator peaks slightly below its natural frequency:
    // 100·sqrt(1 - 2·0.0004) = 99.96 Hz. The sweep has no step there, so the reported peak may be
    // off by up to one spacing of 0.5 Hz.
    const double fpeak = m.fn * std::sqrt(1.0 - 2.0 * m.zeta * m.zeta);
    EXPECT_LE(std::fabs(res.slots[0].peakfreq[2] - fpeak), 0.5);
    // A sine of amplitude |q| has the mean square |q|²/2. Adding these over the steps and taking
    // the root gives sqrt(sum of |q|²) times 0.7071.
    EXPECT_NEAR(res.slots[0].combrms[2], std::sqrt(sumsq) * 0.7071067811865476, 1e-6 * res.slots[0].combrms[2]);
    // A component that stays 0: peak 0 at frequency 0, combined RMS 0.
    EXPECT_EQ(res.slots[0].peak[0], 0.0);
    EXPECT_EQ(res.slots[0].peakfreq[0], 0.0);
    EXPECT_EQ(res.slots[0].combrms[0], 0.0);
}

TEST(FreqResp, EqualPeaksKeepTheFirstFrequency)
{
    DynRun r;
    r.slots({1}, 0, 1);
    r.rb(1, 1) = {1, 0, 0, 0, 0, 0};
    r.grids({}, {});
    // The factors are 1, 0.5 and 1. The maximum returns at 3 Hz after a dip, so a comparison that
    // also replaced on equality would report 3 Hz instead of 1 Hz.
    r.factors({1.0, 2.0, 3.0}, [](std::size_t j, int) { return j == 1 ? std::complex<float>(0.5f) : std::complex<float>(1.0f); });
    const FreqRespResult res = r.run();
    EXPECT_EQ(res.slots[0].peakfreq[0], 1.0);
    EXPECT_EQ(res.slots[0].peak[0], 1.0);
}

TEST(FreqResp, RandomResponseOfOneModeFollowsMilesEquation)
{
    // The half-power width of the mode is 2·zeta·fn = 4 Hz, so steps of 0.05 Hz place about 80
    // trapezoids across the peak. A coarse sweep would miss area and fail the comparison.
    OneMode m(uniform(0.0, 1000.0, 0.05));
    m.r.ctx.runcontrol.soltype = SolType::Rand;
    m.r.ctx.dyninp.psdform = TableForm::Const;
    m.r.ctx.dyninp.psdlevel = 0.5;
    m.r.ctx.dyninp.nsigma = 1.0;
    const FreqRespResult res = m.r.run();
    const double wn = kTwoPiHz * m.fn;
    const double miles = std::sqrt(0.5 / (8.0 * m.zeta * wn * wn * wn));
    const RandSummary& s = res.slots[0].rand;
    EXPECT_NEAR(s.d[2], miles, 0.005 * miles);
    // For a narrow resonance nearly all of the motion is at fn, so velocity RMS over displacement
    // RMS comes close to wn, and the upward crossings per second come close to fn.
    EXPECT_NEAR(s.v[2] / s.d[2], wn, 0.02 * wn);
    EXPECT_NEAR(s.z[2], m.fn, 0.02 * m.fn);
    ASSERT_EQ(s.share.size(), 1u);
    EXPECT_DOUBLE_EQ(s.share[0][2], 100.0);
    EXPECT_EQ(s.d[0], 0.0);  // no X motion: no response, no crossings, no share
    EXPECT_EQ(s.z[0], 0.0);
    EXPECT_EQ(s.share[0][0], 0.0);

    // The same run again with N = 3 in place of 1. Everything else must stay equal for the ratios
    // below to hold to 1e-12.
    OneMode m3(uniform(0.0, 1000.0, 0.05));
    m3.r.ctx.runcontrol.soltype = SolType::Rand;
    m3.r.ctx.dyninp.psdform = TableForm::Const;
    m3.r.ctx.dyninp.psdlevel = 0.5;
    m3.r.ctx.dyninp.nsigma = 3.0;
    const FreqRespResult res3 = m3.r.run();
    const RandSummary& s3 = res3.slots[0].rand;
    // Components without motion are included: both sides are 0 and so is the tolerance, and the
    // comparison still holds because the difference is exactly 0.
    for (std::size_t c = 0; c < kSurfComps; ++c) {
        EXPECT_NEAR(s3.d[c], 3.0 * s.d[c], 1e-12 * s3.d[c]) << c;
        EXPECT_NEAR(s3.a[c], 3.0 * s.a[c], 1e-12 * s3.a[c]) << c;
        // The crossing rate is the root of a ratio of moments, so the factor N does not enter it,
        // unlike displacement and acceleration.
        EXPECT_NEAR(s3.z[c], s.z[c], 1e-12 * s3.z[c]) << c;
    }
}

// One step spans no frequency interval, so the area under the PSD is 0. The crossing rate and the
// mode shares divide by that area; the exact comparisons with 0 would fail on NaN, so they also
// cover the guard for the empty integral.
TEST(FreqResp, RandomResponseOfOneStepIsZero)
{
    OneMode m({100.0});
    m.r.ctx.runcontrol.soltype = SolType::Rand;
    m.r.ctx.dyninp.psdform = TableForm::Const;
    m.r.ctx.dyninp.psdlevel = 1.0;
    const FreqRespResult res = m.r.run();
    const RandSummary& s = res.slots[0].rand;
    for (std::size_t c = 0; c < kSurfComps; ++c) {
        EXPECT_EQ(s.d[c], 0.0);
        EXPECT_EQ(s.z[c], 0.0);
        EXPECT_EQ(s.share[0][c], 0.0);
    }
}

TEST(FreqResp, ModeSharesAddUpToOneHundred)
{
    DynRun r;
    r.ctx.runcontrol.soltype = SolType::Rand;
    r.ctx.dyninp.psdform = TableForm::Const;
    r.ctx.dyninp.psdlevel = 1.0;
    r.slots({1}, 0, 2);
    r.rb(1, 1) = {1, 0, 0, 0, 0, 0};
    // Both modes move the surface in X, the second with half the amplitude. The variance of a mode
    // falls with the cube of its frequency, so the 50 Hz mode outweighs the 120 Hz mode by far.
    r.rb(1, 2) = {0.5, 0, 0, 0, 0, 0};
    r.grids({}, {});
    const std::vector<double> f = uniform(10.0, 300.0, 1.0);
    r.factors(f, [&](std::size_t j, int m) { return oscillator(m == 0 ? 50.0 : 120.0, 0.05, f[j]); });
    const FreqRespResult res = r.run();
    const RandSummary& s = res.slots[0].rand;
    // The shares are normalised by the sum over the modes and not by the variance of the combined
    // response, which contains cross terms; that is why they add up to 100.
    EXPECT_NEAR(s.share[0][0] + s.share[1][0], 100.0, 1e-10);
    EXPECT_GT(s.share[0][0], s.share[1][0]);
}

TEST(FreqResp, DatumSlotIsNeverProcessed)
{
    DynRun r;
    r.slots({1, 900}, 0, 1);
    // Two slots exist but one is counted as a surface; the other is named as the datum through its
    // slot number.
    r.ctx.cardcounts.nsurf = 1;  // slot 2 is the datum
    r.ctx.cardcounts.datum = 1;
    r.ctx.datumslot = 2;
    // The datum gets a motion, a node and a factor of 1, so if it were processed it would leave a
    // visible result slot and a heading in the harmonic file.
    r.rb(2, 1) = {1, 0, 0, 0, 0, 0};
    r.grids({2}, {1.0});
    r.ctx.outopts.dynmaxtf = DynSel::Surf;
    opendynfiles(r.ctx);
    r.factors({1.0}, [](std::size_t, int) { return std::complex<float>(1.0f); });
    const FreqRespResult res = r.run();
    ASSERT_EQ(res.slots.size(), 1u);
    EXPECT_EQ(res.slots[0].slot, 1);
    EXPECT_EQ(r.file("job_dyn_harm.csv").find("SID=     900"), std::string::npos);
}

TEST(FreqResp, LineOfSightResponseFollowsTheSurfaces)
{
    DynRun r;
    r.slots({1}, 0, 1);
    r.grids({}, {});
    r.ctx.sysopt.losflag = 1;
    r.factors({1.0}, [](std::size_t, int) { return std::complex<float>(1.0f); });
    // A stop code of -1 is the expected result of a run that finishes; the tests of failing input
    // expect 1.
    EXPECT_EQ(r.stopcode([&] { r.run(); }), -1) << r.screen;
    const auto los = r.screen.find("  Begin Freq/Random Resp calc for LoS");
    ASSERT_NE(los, std::string::npos) << r.screen;
    // If the surface message were absent, find would return npos, which is larger than any
    // position, and this comparison would fail as well.
    EXPECT_LT(r.screen.find("Begin Freq/Random Resp calc for Surface"), los);
    EXPECT_GT(r.screen.find("End Harmonic/Random Analysis"), los);
}

TEST(FreqResp, ShortScratchFileStopsNamingTheLine)
{
    DynRun r;
    r.slots({1}, 0, 2);
    r.grids({}, {});
    r.factors({1.0}, [](std::size_t, int) { return std::complex<float>(1.0f); });
    r.nstep = 2;
    EXPECT_EQ(r.stopcode([&] { r.run(); }), 1);
    EXPECT_NE(r.screen.find("modal-factor scratch file (channel 201), line 3: fewer lines"), std::string::npos) << r.screen;
}

// One surface (SID 10) and one segment (SID 20) of two modes, every selection on.
struct FileRun {
    // Sets up a run whose numbers can be followed by hand. For SID 10, RB-Tx is 1 and then 2, and
    // RB-Ty is 1 and then practically 0, at 1 and 2 Hz. The harmonic and the random test share it
    // and differ in the solution type.
    DynRun r;
    explicit FileRun(SolType sol)
    {
        RunContext& c = r.ctx;
        c.runcontrol.soltype = sol;
        c.titles.count = 1;
        c.titles.line.set(1, "DYNAMIC TITLE");
        c.outopts.dynmaxtf = DynSel::All;
        c.outopts.outdyn = DynSel::All;
        c.outopts.dyntf = DynSel::Surf;
        c.outopts.dynform = DynForm::Mag;
        c.outopts.dynnsig = DynSel::Surf;
        c.outopts.seg = 1;
        c.outopts.sum1 = 1;
        c.paramcopy.check = 1;
        c.iparam[29] = 1;  // COMBRMS
        // The settings are per slot: the surface in slot 1 has its rigid-body part subtracted, the
        // segment in slot 2 has not. This decides which S-RMS note appears above each table.
        c.fitopts.rbsub[1] = 1;
        c.fitopts.rbsub[2] = -1;
        c.fitopts.powsub[1] = 1;
        c.dyninp.psdform = TableForm::Const;
        // An input PSD of 1 makes the response PSD equal to the squared transfer function, and N =
        // 1 makes the N-sigma values plain RMS values.
        c.dyninp.psdlevel = 1.0;
        c.dyninp.nsigma = 1.0;
        // The check and summary files are opened by the test itself, separately from the
        // opendynfiles call further down.
        EXPECT_TRUE(c.io.open(c.units.check, r.path("job.check"), FileStatus::Replace));
        EXPECT_TRUE(c.io.open(c.units.sum1, r.path("job_sum1.csv"), FileStatus::Replace));
        r.slots({10, 20}, 1, 2);
        r.modefreq = {5.0, 12.5};
        r.rb(1, 1) = {1, 0, 0, 0, 0, 0};
        r.rb(1, 2) = {0, 1, 0, 0, 0, 0};
        r.rb(2, 1) = {0, 0, 2, 0, 0, 0};
        // Times the factor 1e-30 of step 2 this gives 1e-110, an exponent of three digits. The
        // tiny part has to sit in the double-precision motion, since 1e-80 is below the range of a
        // single-precision factor.
        r.rb(2, 2) = {1e-80, 0, 0, 0, 0, 0};
        r.roc(1, 1) = {0.5, 0.25};
        // The first list gives the slot of each node and the second its weight: two nodes on the
        // surface, one on the segment.
        r.grids({1, 1, 2}, {1.0, 1.0, 1.0});
        // Each mode moves one of the two surface nodes by 1. With weights of 1 the surface RMS at
        // 1 Hz is sqrt(1 + 1) = 1.41421, and at 2 Hz, where just the first mode is left, it is 2.
        dyntest::normalof(r.ra, 0, 0) = 1.0;
        dyntest::normalof(r.ra, 1, 1) = 1.0;
        opendynfiles(c);
        // Factors by step: 1 and 1 at 1 Hz, then 2 and 1e-30·i at 2 Hz. The second mode thus drops
        // out at the second step, so the peaks of RB-Tx and RB-Ty fall on different frequencies.
        r.factors({1.0, 2.0}, [](std::size_t j, int m) {
            if (m == 1 && j == 1) return std::complex<float>(0.0f, 1e-30f);
            return std::complex<float>(j == 0 ? 1.0f : 2.0f, 0.0f);
        });
    }
};

TEST(FreqRespFiles, HarmonicRunLines)
{
    FileRun fr(SolType::Harm);
    fr.r.run();
    const std::string harm = fr.r.file("job_dyn_harm.csv");
    // The title is padded to 80 columns, 13 characters plus 67 blanks. It has to open the file and
    // appear once, although the file holds a block for each of the two slots.
    const std::string title = "$ " + std::string("DYNAMIC TITLE") + std::string(67, ' ') + "\n";
    EXPECT_EQ(harm.rfind(title, 0), 0u) << harm;
    EXPECT_EQ(occurrences(harm, title), 1u);
    EXPECT_NE(harm.find("\n\n$ Transfer Function peak over Phaser Results for SID=      10\n"
                        "$ RBCID Coordinate System used for X Y Z\n"
                        "$ Rigid Body Translations (FE units): RB-Tx...\n"
                        "$ Rigid Body Rotations (Radians): RB-Rx...\n"
                        "$ Net RB Trans of Tx Ty (FE units): RB-Tv\n"
                        "$ Net RB Tilt of Rx Ry (Radians): RB-Rv\n"
                        "$ RoC/CoC Change (FE units): d-RoC d-CoC\n"
                        "$ S-RMS = Surface rms AFTER BFP removed (Waves)\n"
                        "$ S-RMS = Surface rms AFTER RoC/Pow removed (Waves)\n"
                        "      Freq,       RB-Tx,       RB-Ty,       RB-Tz,       RB-Rx,       RB-Ry,       RB-Rz,"
                        "       RB-Tv,       RB-Rv,       d-RoC,       d-CoC,       S-RMS\n"
                        "    1.0000, 1.00000E+00, 1.00000E+00, 0.00000E+00, 0.00000E+00, 0.00000E+00, 0.00000E+00,"
                        " 1.41421E+00, 0.00000E+00, 5.00000E-01, 2.50000E-01, 1.41421E+00\n"),
              std::string::npos) << harm;
    // The segment: no BFP note (subtraction NONE); its 1e-80 X motion times 1e-30 keeps its exponent letter.
    EXPECT_NE(harm.find("$ RoC/CoC Change (FE units): d-RoC d-CoC\n      Freq,"), std::string::npos);
    // The number 1.00000E-110 fills all 12 columns, so no blank follows the comma. A field that
    // dropped the letter E to save space would not match.
    EXPECT_NE(harm.find("\n    2.0000,1.00000E-110,"), std::string::npos) << harm;
    EXPECT_NE(harm.find("\n   Maximum,       RB-Tx,"), std::string::npos);
    EXPECT_NE(harm.find("\n      Peak, 2.00000E+00, 1.00000E+00,"), std::string::npos) << harm;
    // This row holds the frequencies of the peaks and reads like the row of peak values, because
    // RB-Tx peaks with 2 at 2 Hz and RB-Ty with 1 at 1 Hz.
    EXPECT_NE(harm.find("\n      Freq, 2.00000E+00, 1.00000E+00,"), std::string::npos) << harm;
    EXPECT_NE(harm.find("\n\n  Combined,       RB-Tx,"), std::string::npos);
    // Combined RMS by hand: sqrt((1² + 2²)/2) = 1.58114 for RB-Tx and sqrt(1/2) = 0.70711 for
    // RB-Ty.
    EXPECT_NE(harm.find("\n       RMS, 1.58114E+00, 7.07107E-01,"), std::string::npos) << harm;

    const std::string frfn = fr.r.file("job_dyn_frfn.csv");
    EXPECT_NE(frfn.find("$ Transfer Function - Mag & Phase Results for SID=      10\n"), std::string::npos);
    EXPECT_NE(frfn.find("$ Mag in FE units, Pha in degrees\n      Freq,   RB-Tx Mag,   RB-Tx Pha,   RB-Ty Mag,"), std::string::npos) << frfn;

    const std::string check = fr.r.file("job.check");
    EXPECT_NE(check.find("$ FRFRBPK        1       1\n"
                         "  2.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  2.00000000E+00,\n"
                         "  2.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  2.00000000E+00,\n"),
              std::string::npos) << check;

    const std::string seg = fr.r.file("job_seg_dyn.csv");
    EXPECT_NE(seg.find("$ Units=,mm,  S-RMS=,  waves\n$ Peak in RB motion in RBCID system\n"
                       "$ Segment RB motion = Relative = SegmentRB - ParentRB\n"
                       "$   SID ,   Max,   RB-TX     ,"),
              std::string::npos) << seg;
    EXPECT_NE(seg.find("\n      10,  Peak, 2.000000E+00, 1.000000E+00,"), std::string::npos) << seg;

    const std::string rep = fr.r.report();
    EXPECT_EQ(rep.rfind("\n\n  " + std::string(78, '-') + "\n\n  Peak responses from Harmonic transfer functions\n"
                        "  For more detailed results, use OUTDYN\n    \n",
                        0),
              0u) << rep;
    // RB-Tv is 1.414 at 1 Hz, where X and Y move together, and 2 at 2 Hz, where Y is practically
    // gone. Its peak is therefore 2 at 2 Hz, and the tilt, which stays 0, reports a frequency of
    // 0.
    EXPECT_NE(rep.find("\n\n     SID    RB       RB-Tv       RB-Rv       S-RMS\n"
                       "      10  Peak  2.0000E+00  0.0000E+00  2.0000E+00\n"
                       "          Freq  2.0000E+00  0.0000E+00  2.0000E+00\n"),
              std::string::npos) << rep;
    EXPECT_NE(rep.find("\n  Segment RB motion = Relative = SegmentRB - ParentRB\n\n     SID    RB"), std::string::npos);
    EXPECT_NE(rep.find("\n End Harmonic/Random Analysis\n\n Dynamic response results in following file\n" +
                       fr.r.path("job") + "_dyn_harm.csv\n"),
              std::string::npos) << rep;
    EXPECT_NE(fr.r.file("warnings.txt").find(" \n  **Warning: Freq Resp & Random Analysis assumes Eigenvectors are\n"
                                             "   Normalized to Generalized Mass = 1.0\n"),
              std::string::npos);
}

TEST(FreqRespFiles, RandomRunLines)
{
    // The same data as the harmonic run, now read as a PSD: RB-Tx gives 1 and 4, RB-Ty gives 1 and
    // practically 0. The one interval is 1 Hz wide, so each integral is the mean of the two end
    // values.
    FileRun fr(SolType::Rand);
    fr.r.run();
    const std::string rand = fr.r.file("job_dyn_rand.csv");
    EXPECT_NE(rand.find("\n$ PSD Response Function for SID=      20\n"
                        "$ RBCID Coordinate System used for X Y Z\n"
                        "$ Rigid Body Translations (FE units): RB-Tx...\n"
                        "$ Rigid Body Rotations (Radians): RB-Rx...\n"
                        "$ Net RB Trans of Tx Ty (FE units): RB-Tv\n"
                        "$ Net RB Tilt of Rx Ry (Radians): RB-Rv\n"
                        "$ RoC/CoC Change (FE units): d-RoC,d-CoC\n"
                        "$ S-RMS = Surface rms BEFORE BFP removed (Waves)\n      Freq,"),
              std::string::npos) << rand;
    // Surface 10 at 1 and 2 Hz: RB-Tx 1 then 2, PSD 1: m0 = (1 + 4)/2 = 2.5.
    EXPECT_NE(rand.find("\n    2.0000, 4.00000E+00,"), std::string::npos) << rand;
    EXPECT_NE(rand.find("\n\n$ Spectral Moments of PSD\n    Moment,       RB-Tx,"), std::string::npos);
    EXPECT_NE(rand.find("\n    SpecM0, 2.50000E+00, 5.00000E-01,"), std::string::npos) << rand;
    // Higher moments multiply the area of a trapezoid by a power of its mid frequency: 1.5·2.5 =
    // 3.75 for M1.
    EXPECT_NE(rand.find("\n    SpecM1, 3.75000E+00,"), std::string::npos) << rand;  // f_mid 1.5
    // M4 is 1.5⁴·2.5 = 12.65625. The sixth digit is an exact tie when printed, so the text is
    // compared up to the digits that do not depend on how the tie is rounded.
    EXPECT_NE(rand.find("\n    SpecM4, 1.2656"), std::string::npos) << rand;
    EXPECT_NE(rand.find("\n    NSigma, 1.58114E+00, 7.07107E-01,"), std::string::npos) << rand;

    const std::string mode = fr.r.file("job_dyn_mode%.csv");
    // S-RMS shares come from the variances of the two modes, 2.5 and 0.5: 2.5/3 = 83.333 percent
    // and 0.5/3 = 16.667 percent. The first mode is the one with RB-Tx and d-RoC, so it takes 100
    // percent of both.
    EXPECT_NE(mode.find("$ Each modes % contribution to PSD for SID=      10\n"
                        "$ Mode,    Freq ,  RB-Tx,  RB-Ty,  RB-Tz,  RB-Rx,  RB-Ry,  RB-Rz,  d-RoC,  S-RMS\n"
                        "     1,     5.00,100.000,  0.000,  0.000,  0.000,  0.000,  0.000,100.000, 83.333,\n"
                        "     2,    12.50,  0.000,100.000,  0.000,  0.000,  0.000,  0.000,  0.000, 16.667,\n"),
              std::string::npos) << mode;

    const std::string rep = fr.r.report();
    EXPECT_NE(rep.find("  Each modes % contribution to PSD for SID=      10\n"
                       "  Mode      Freq   RB-Tx   RB-Ty   RB-Tz   RB-Rx   RB-Ry   RB-Rz   d-RoC   S-RMS\n"
                       "     1      5.00 100.000   0.000   0.000   0.000   0.000   0.000 100.000  83.333\n"),
              std::string::npos) << rep;
    EXPECT_NE(rep.find("\n\n  Random Analysis Results: \n     N-sigma = N*RMS,  N-sigma= 1.000\n"
                       "     Zero-Xs => upward zero crossings/unit time\n"),
              std::string::npos)
        << rep;
    // Zero-Xs is sqrt(m2 / m0) with the moments in Hz: m2 = 1.5^2 m0, 1.5 upward crossings
    // a second (all crossings would be 3, and a rate in radians 9.42).
    EXPECT_NE(rep.find("\n                           <---Displacement--->     <Velocity>    <Accel>\n"
                       "       SID    Item         N-sigma      Zero-Xs      N-sigma      N-sigma\n"
                       "        10    RB-Tx       1.5811E+00   1.5000E+00"),
              std::string::npos) << rep;
    EXPECT_NE(rep.find("\n   \n\n     Segment RB is delta away from Parent RB\n        20    RB-Tx"), std::string::npos) << rep;
    EXPECT_EQ(rep.find("Peak responses from Harmonic transfer functions"), std::string::npos);

    const std::string sum1 = fr.r.file("job_sum1.csv");
    EXPECT_NE(sum1.find("N-sigma ,   1.000\n$ \n$ Surface N-sigma random response results\n"
                        "SID     ,RB-Tx        ,RB-Ty        ,"),
              std::string::npos) << sum1;
    EXPECT_NE(sum1.find("\n      10, 1.581139E+00, 7.071068E-01,"), std::string::npos) << sum1;

    const std::string check = fr.r.file("job.check");
    // The peak PSD values are the squares of the peak motions, 2² = 4 for RB-Tx and 1 for RB-Ty.
    EXPECT_NE(check.find("$ PSDRBPK        1       1\n  4.00000000E+00  1.00000000E+00"), std::string::npos) << check;
    EXPECT_NE(check.find("$ PSDRB          2       1\n"), std::string::npos) << check;

    const std::string seg = fr.r.file("job_seg_dyn.csv");
    EXPECT_NE(seg.find("$ N-sigma RB motion in RBCID system: N-sigma= 1.000\n"), std::string::npos) << seg;
    EXPECT_NE(seg.find("\n      10, 1.581139E+00, 7.071068E-01,"), std::string::npos) << seg;
}

// None of the dynamic output choices is switched on. The end message still has to appear on the
// screen and in the report, but the report may not name a results file.
TEST(FreqRespFiles, NoClosingFileLinesWithoutTheTransferFile)
{
    DynRun r;
    r.slots({1}, 0, 1);
    r.grids({}, {});
    r.factors({1.0}, [](std::size_t, int) { return std::complex<float>(1.0f); });
    r.run();
    const std::string rep = r.report();
    EXPECT_NE(rep.find(" End Harmonic/Random Analysis"), std::string::npos);
    EXPECT_EQ(rep.find("Dynamic response results in following file"), std::string::npos);
    EXPECT_NE(r.screen.find("  End Harmonic/Random Analysis\n"), std::string::npos);
}

}  // namespace
}  // namespace marvex

// Line of sight, one pass: the modal vectors from the coefficients and the
// rigid-body motion, the superposition with the factors, the peak over phase, the mode
// shares and the surface contributions.
namespace marvex {
namespace {

using cd = std::complex<double>;

// Two surfaces (slots 1, 2), a datum (slot 3) and one segment of surface 1 (slot 4), two modes.
struct LosFixture {
    // Four slots and two modes give eight rows in both motion tables, ordered by slot and then
    // mode. Slot 2, mode 2 is row (2 - 1)·2 + 2 - 1 = 3.
    LosCoefTab coef{4};
    std::vector<std::array<double, 6>> rb = std::vector<std::array<double, 6>>(8);
    std::vector<std::array<double, 2>> curv = std::vector<std::array<double, 2>>(8);
    std::array<double, 6>& phi(int slot, int mode) { return rb[static_cast<std::size_t>((slot - 1) * 2 + mode - 1)]; }
    LosFixture()
    {
        // Every coefficient of slots 1 to 3 gets its own value, for example 0.2 + 0.03 + 0.005 =
        // 0.235 for slot 2, direction 3, position 5, so mixed-up indices change the sums. The
        // segment in slot 4 gets none here, because its pass has to use those of its parent.
        for (int s = 1; s <= 3; ++s)
            for (int d = 1; d <= 7; ++d)
                for (int p = 1; p <= 8; ++p) coef.at(s, d, p) = 0.1 * s + 0.01 * d + 0.001 * p;
        phi(1, 1) = {1.0, 2.0, 0.0, 0.5, 0.0, 0.0};
        phi(1, 2) = {0.0, -1.0, 3.0, 0.0, 0.25, 1.0};
        phi(2, 1) = {0.5, 0.0, 0.0, 0.0, 0.0, 2.0};
        phi(2, 2) = {0.0, 0.0, 1.0, 1.0, 0.0, 0.0};
        phi(3, 1) = {9.0, 9.0, 9.0, 9.0, 9.0, 9.0};  // the datum moves, and must not count
        phi(3, 2) = {9.0, 9.0, 9.0, 9.0, 9.0, 9.0};
        phi(4, 1) = {0.0, 0.0, 0.0, 0.0, 0.0, 4.0};
        phi(4, 2) = {2.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        curv[0] = {0.3, 0.0};   // slot 1, mode 1
        curv[3] = {-0.7, 0.0};  // slot 2, mode 2
    }
    LosPassInput input()
    {
        LosPassInput in;
        in.coef = &coef;
        in.rbres = rb;
        in.curv = curv;
        in.ndt = 2;
        // The count of 3 includes the datum; it is the datum slot below that takes it out of the
        // sum. With no segment slot set, the input describes the parent pass.
        in.nsurf = 3;
        in.datumslot = 3;
        return in;
    }
    // Σ over the surfaces except the datum of C·φ (and C(s,7)·ρ with roc), slot 1 taking
    // the motion of slot mslot1.
    double hand(int mode, int pos, bool roc, int mslot1 = 1)
    {
        // Example for mode 1, position 1, without curvature: surface 1 gives 0.111·1 + 0.121·2 +
        // 0.141·0.5 = 0.4235, surface 2 gives 0.211·0.5 + 0.261·2 = 0.6275, in total 1.051. With
        // curvature, 0.171·0.3 = 0.0513 is added.
        double v = 0.0;
        for (int s = 1; s <= 2; ++s) {
            // Just the motion is swapped, and just for surface 1. The coefficients keep index s,
            // and surface 2 keeps its own motion, which is what a segment pass is expected to do.
            const int sm = s == 1 ? mslot1 : s;
            for (int d = 1; d <= 6; ++d) v += coef.at(s, d, pos) * phi(sm, mode)[static_cast<std::size_t>(d - 1)];
            if (roc) v += coef.at(s, 7, pos) * curv[static_cast<std::size_t>((sm - 1) * 2 + mode - 1)][0];
        }
        return v;
    }
};

TEST(LosHarm, NineComponentsOfTheTotalAndOfEachModeAreTheHandSums)
{
    LosFixture fx;
    const std::vector<cd> q = {cd(0.5, -0.25), cd(-1.0, 2.0)};
    for (bool roc : {false, true}) {
        LosPassInput in = fx.input();
        in.roc3d = roc;
        // The modal vectors depend on the coefficients and motions but not on the step, so they
        // are built once and then combined with the factors of a step by losstep.
        const LosPassModes pm = losmodalvectors(in);
        LosStepOut st;
        losstep(pm, q, false, LosComp::LiTv, st);
        std::array<cd, kLosComps> total{};
        // The base components are the X and Y parts, 0-based, which is why the hand sum takes b +
        // 1. Components 2, 5 and 8 are vector lengths and cannot be summed linearly, so they are
        // checked separately below.
        for (int b : kLosBase) {
            const auto bb = static_cast<std::size_t>(b);
            for (int m = 1; m <= 2; ++m) {
                const double v = fx.hand(m, b + 1, roc);
                total[bb] += q[static_cast<std::size_t>(m - 1)] * v;
                // The size for one mode is |q|·|v|. It has no sign, so the mode sizes do not add
                // up to the magnitude of the total when the modes partly cancel.
                EXPECT_NEAR(st.modal[static_cast<std::size_t>(m - 1)][bb], std::abs(q[static_cast<std::size_t>(m - 1)]) * std::fabs(v), 1e-13)
                    << "mode " << m << " comp " << b << " roc " << roc;
            }
            EXPECT_NEAR(st.h[bb].real(), total[bb].real(), 1e-13) << b;
            EXPECT_NEAR(st.h[bb].imag(), total[bb].imag(), 1e-13) << b;
            EXPECT_NEAR(st.mag[bb], std::abs(total[bb]), 1e-13) << b;
            double ph = std::atan2(total[bb].imag(), total[bb].real()) * 57.29577951308232;
            // The arctangent gives -180 to 180 degrees, while reported phases run from 0 to 360,
            // so -90 becomes 270.
            if (ph < 0.0) ph += 360.0;
            EXPECT_NEAR(st.pha[bb], ph, 1e-10) << b;
        }
        // A mode's vector component: its X and Y move together, the length of (X, Y).
        for (int m = 1; m <= 2; ++m)
            for (int c : {2, 5, 8}) {
                // The hand sums count positions from 1, so the X and Y parts of vector component c
                // are at c - 1 and c there, but at c - 2 and c - 1 in the 0-based total used
                // further down.
                const double vx = fx.hand(m, c - 1, roc), vy = fx.hand(m, c, roc);
                EXPECT_NEAR(st.modal[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(c)],
                            std::abs(q[static_cast<std::size_t>(m - 1)]) * std::hypot(vx, vy), 1e-13);
            }
        // The total's vector component: the largest length over a cycle, sampled finely.
        for (int c : {2, 5, 8}) {
            const auto cx = static_cast<std::size_t>(c - 2), cy = static_cast<std::size_t>(c - 1);
            // In the total, X and Y have different phases, so the tip of the vector runs along an
            // ellipse and the hypotenuse of the two magnitudes would be too large. The search uses
            // 20000 angles over one turn and misses the true peak by about 1e-8 of its size at
            // most, well inside the tolerance.
            double best = 0.0;
            for (int i = 0; i < 20000; ++i) {
                const cd e = std::polar(1.0, 6.283185307179586 * i / 20000.0);
                best = std::max(best, std::hypot((total[cx] * e).real(), (total[cy] * e).real()));
            }
            EXPECT_NEAR(st.mag[static_cast<std::size_t>(c)], best, 1e-6 * best) << c;
        }
    }
}

TEST(LosHarm, DrocTermOnlyWith3dRocAndTheDatumNeverContributes)
{
    LosFixture fx;
    // Factors 1 and 0 leave mode 1 alone, so the totals are directly its modal vector.
    const std::vector<cd> q = {1.0, 0.0};
    LosStepOut none, roc;
    LosPassInput in = fx.input();
    losstep(losmodalvectors(in), q, false, LosComp::LiTv, none);
    in.roc3d = true;
    losstep(losmodalvectors(in), q, false, LosComp::LiTv, roc);
    // Slot 1, mode 1 has ρ = 0.3: 3DROC adds C(1, 7, c)·ρ, NONE leaves it out.
    EXPECT_NEAR(roc.h[0].real() - none.h[0].real(), fx.coef.at(1, 7, 1) * 0.3, 1e-14);
    EXPECT_NEAR(none.h[0].real(), fx.hand(1, 1, false), 1e-14);
    // Changing the datum's coefficients and motion changes nothing.
    for (int d = 1; d <= 7; ++d)
        for (int p = 1; p <= 8; ++p) fx.coef.at(3, d, p) = 1e6;
    LosStepOut again;
    // The flag was switched on for the second result and must be off again, because the comparison
    // is with the one computed without curvature. The same operations are then repeated, so the
    // magnitudes have to be identical and not just close.
    in.roc3d = false;
    losstep(losmodalvectors(in), q, false, LosComp::LiTv, again);
    for (std::size_t c = 0; c < kLosComps; ++c) EXPECT_EQ(again.mag[c], none.mag[c]) << c;
}

TEST(LosHarm, SegmentPassUsesTheParentsCoefficientsWithTheSegmentsMotion)
{
    LosFixture fx;
    LosPassInput in = fx.input();
    // Slot 4 supplies the motion and slot 1 the coefficients. For mode 1, position 1, the
    // segment's Rz of 4 gives 0.161·4 = 0.644, and with 0.6275 from surface 2 the expected sum is
    // 1.2715.
    in.segslot = 4;
    in.parentslot = 1;
    const LosPassModes pm = losmodalvectors(in);
    for (int m = 1; m <= 2; ++m)
        for (int b : kLosBase)
            EXPECT_NEAR(pm.v[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(b)], fx.hand(m, b + 1, false, 4), 1e-14)
                << m << " " << b;
}

TEST(LosHarm, VectorPeakInPhaseAndInQuadrature)
{
    // Amplitudes and phases of X and Y with the peak length over a cycle. In phase or in
    // opposition both reach their extremes together, so 3 and 4 give 5. In quadrature one is 0
    // when the other peaks, so the result is the larger amplitude, 2 for the pair 2 and 1.
    struct Case {
        const char* what;
        double mx, px, my, py, peak;
    } cases[] = {
        {"in phase", 3.0, 0.7, 4.0, 0.7, 5.0},
        {"in opposition", 3.0, 0.2, 4.0, 0.2 + 3.141592653589793, 5.0},
        {"quadrature, equal", 2.0, 0.0, 2.0, 1.5707963267948966, 2.0},
        {"quadrature, unequal", 2.0, 0.3, 1.0, 0.3 + 1.5707963267948966, 2.0},
        {"all zero", 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // Both outputs start at -1, a value no valid result has, so a path that left one unset
        // would fail. This matters for the all-zero case, where an angle inside one turn is still
        // required.
        double peak = -1.0, angle = -1.0;
        lospeakoverphase(c.mx, c.px, c.my, c.py, peak, angle);
        EXPECT_NEAR(peak, c.peak, 1e-12) << c.what;
        EXPECT_GE(angle, 0.0) << c.what;
        EXPECT_LT(angle, 6.283185307179586) << c.what;
        // The angle is where the peak occurs.
        EXPECT_NEAR(std::hypot(c.mx * std::cos(c.px + angle), c.my * std::cos(c.py + angle)), c.peak, 1e-12) << c.what;
    }
}

// Shares are percentages of a total that is 0 here. The exact comparisons reject NaN, so the zero
// total has to be handled before the division.
TEST(LosHarm, ZeroTotalGivesZeroMagnitudePhasePeakAndShares)
{
    LosFixture fx;
    LosPassInput in = fx.input();
    in.surfcomp = LosComp::LiTv;
    LosStepOut st;
    losstep(losmodalvectors(in), std::vector<cd>{0.0, 0.0}, true, LosComp::LiTv, st);
    for (std::size_t c = 0; c < kLosComps; ++c) {
        EXPECT_EQ(st.mag[c], 0.0) << c;
        EXPECT_EQ(st.pha[c], 0.0) << c;
    }
    for (double v : st.modepct) EXPECT_EQ(v, 0.0);
    for (double v : st.surfpct) EXPECT_EQ(v, 0.0);
}

TEST(LosHarm, ModeSharesAddToHundredAndASingleSurfaceIsAllOfItsDof)
{
    LosFixture fx;
    const std::vector<cd> q = {cd(0.5, -0.25), cd(-1.0, 2.0)};
    for (const LosComp comp : kEveryLosComp) {
        LosStepOut st;
        // The third argument asks for the mode shares. With both checks below, a share is the
        // mode's own size over the sum of the sizes: the two add up to 100 and stand in the ratio
        // of the modal sizes.
        losstep(losmodalvectors(fx.input()), q, true, comp, st);
        ASSERT_EQ(st.modepct.size(), 2u);
        EXPECT_NEAR(st.modepct[0] + st.modepct[1], 100.0, 1e-10) << codeof(comp);
        const std::size_t cc = losindex(comp);
        EXPECT_NEAR(st.modepct[0] / st.modepct[1], st.modal[0][cc] / st.modal[1][cc], 1e-10) << codeof(comp);
    }
    // One surface that only moves in Ty: its Ty contribution is 100 percent of LI-TX,
    // every other degree of freedom and surface 0.
    LosCoefTab coef(2);
    // All six directions get a non-zero coefficient, 2 to 7, so a share of 0 can come from the
    // missing motion alone. Ty contributes 3·0.5 = 1.5, which the factor 3i turns into a total of
    // 4.5.
    for (int d = 1; d <= 6; ++d) coef.at(1, d, 1) = 1.0 + d;
    std::vector<std::array<double, 6>> rb(2);
    rb[0] = {0.0, 0.5, 0.0, 0.0, 0.0, 0.0};
    LosPassInput in;
    in.coef = &coef;
    in.rbres = rb;
    in.ndt = 1;
    in.nsurf = 2;
    in.surfcomp = LosComp::LiTx;
    LosStepOut st;
    losstep(losmodalvectors(in), std::vector<cd>{cd(0.0, 3.0)}, false, LosComp::LiTx, st);
    // Two surfaces with six directions each give 12 entries, ordered by surface and then
    // direction, so index 1 is Ty of the first surface. The size is asserted first because the
    // loop indexes all 12.
    ASSERT_EQ(st.surfpct.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(st.surfpct[k], k == 1 ? 100.0 : 0.0, 1e-12) << k;
}

TEST(LosHarm, VectorComponentSurfaceContributionCombinesItsXAndY)
{
    LosCoefTab coef(1);
    coef.at(1, 4, 1) = 3.0;  // Rx moves LI-TX
    coef.at(1, 4, 2) = 4.0;  // and LI-TY
    std::vector<std::array<double, 6>> rb = {{0.0, 0.0, 0.0, 1.0, 0.0, 0.0}};
    LosPassInput in;
    in.coef = &coef;
    in.rbres = rb;
    in.ndt = 1;
    in.nsurf = 1;
    in.surfcomp = LosComp::LiTv;
    LosStepOut st;
    // The tilt produces 3 in X and 4 in Y, so the vector component is 5. The contribution is
    // measured against the X total of 3 and comes to 166.7 percent, so entries for a vector
    // component can exceed 100.
    losstep(losmodalvectors(in), std::vector<cd>{1.0}, false, LosComp::LiTv, st);
    EXPECT_NEAR(st.mag[2], 5.0, 1e-14);
    // Relative to the X component's total (3): sqrt(3² + 4²)/3.
    EXPECT_NEAR(st.surfpct[3], 100.0 * 5.0 / 3.0, 1e-12);
}

TEST(LosHarm, ComponentValuePicksTheChosenComponent)
{
    LosVec v{};
    // The values 10 to 18 identify their position. The component codes start at 1, so code k must
    // return entry k - 1, which is 9 + k.
    for (std::size_t c = 0; c < kLosComps; ++c) v[c] = 10.0 + static_cast<double>(c);
    for (const LosComp comp : kEveryLosComp) EXPECT_EQ(loscompvalue(v, comp), 9.0 + codeof(comp));
    EXPECT_EQ(loscompvalue(v, LosComp::None), 12.0);  // out of range: the image motion LI-TV
    EXPECT_EQ(loscompvalue(v, static_cast<LosComp>(10)), 12.0);
}

}  // namespace
}  // namespace marvex

// Jitter and drift of the random line of sight: the jitter weight of a step, the split of
// the response PSD, the trapezoid moments, the peaks and the mode shares.
namespace marvex {
namespace {

TEST(LosRand, JitterWeightTable)
{
    // The weight is 1 - 2(1 - cos x)/x² with x = 2·pi·f·T. At fT = 0.5, x is pi and the weight is
    // 1 - 4/pi² = 0.595; at whole cycles the cosine is 1 and the weight is 1. For small fT it
    // approaches pi²(fT)²/3.
    const double pi = 3.141592653589793;
    struct Case {
        const char* what;
        double t, f, prev, w, tol;
    } cases[] = {
        {"fT = 0.5", 0.01, 50.0, 0.0, 1.0 - 4.0 / (pi * pi), 1e-15},
        {"fT = 1", 0.01, 100.0, 0.0, 1.0, 1e-15},
        {"fT = 3", 0.5, 6.0, 0.0, 1.0, 1e-15},
        {"fT = 1e-3", 0.001, 1.0, 0.0, std::pow(pi * 1e-3, 2) / 3.0, 2e-6 * std::pow(pi * 1e-3, 2)},
        {"fT = 1e-6", 1.0, 1e-6, 0.0, std::pow(pi * 1e-6, 2) / 3.0, 1e-9 * std::pow(pi * 1e-6, 2)},
        {"fT = 1e-9 (about 3.3e-18, not 1)", 1e-9, 1.0, 0.0, std::pow(pi * 1e-9, 2) / 3.0, 1e-9 * std::pow(pi * 1e-9, 2)},
        {"f = 0", 0.01, 0.0, 0.0, 1.0, 0.0},
        {"T = 0", 0.0, 37.0, 0.0, 1.0, 0.0},
        {"T < 0 keeps the previous weight", -0.01, 37.0, 0.25, 0.25, 0.0},
        {"T < 0 from the start: 0", -0.01, 37.0, 0.0, 0.0, 0.0},
    };
    // The third argument is the weight of the previous step. It has an effect in the rows with a
    // negative integration time, where it is passed through unchanged.
    for (const Case& c : cases) EXPECT_NEAR(losjitterweight(c.t, c.f, c.prev), c.w, c.tol) << c.what;
    // Both sides of the switch to the series follow 1 − 2(1 − cos x)/x² = x²/12 − x⁴/360 + x⁶/20160.
    for (double x : {0.0099999, 0.0100001, 0.02}) {
        // A series is needed for small x because 1 - cos x loses its digits: at fT = 1e-9 the
        // cosine rounds to exactly 1, and the direct formula would give a weight of 1 instead of
        // about 3.3e-18.
        const double series = x * x / 12.0 - std::pow(x, 4) / 360.0 + std::pow(x, 6) / 20160.0 - std::pow(x, 8) / 1814400.0;
        EXPECT_NEAR(losjitterweight(1.0, x / 6.283185307179586, 0.0), series, 1e-10 * series) << x;
    }
    // At x = 1e-5 the true weight is about 8e-12, smaller than the rounding error of the direct
    // formula, which could even turn out negative there.
    EXPECT_GT(losjitterweight(1.0, 1e-5 / 6.283185307179586, 0.0), 0.0);
}

// A step whose total has magnitude h in every component and every mode h/2.
LosStepOut losrand_step(double h, int nmode)
{
    LosStepOut st;
    st.mag.fill(h);
    // One vector per mode is needed before the loop can fill it. The magnitudes and modal sizes
    // are set; the complex totals and phases keep their defaults, as these tests do not look at
    // them.
    st.modal.assign(static_cast<std::size_t>(nmode), LosVec{});
    for (LosVec& m : st.modal) m.fill(h / 2.0);
    return st;
}

TEST(LosRand, JitterPlusDriftIsTheWholeResponseAtEveryStep)
{
    LosRandAcc a;
    a.reset(1, true);
    const double t = 0.02;
    double w = 0.0;
    // The list covers f = 0, where the weight is 1, values below one cycle per integration time of
    // 0.02, and exactly one cycle at 50 Hz. Each weight is fed into the next call, as a sweep
    // would do.
    for (double f : {0.0, 3.0, 25.0, 50.0, 75.0, 400.0}) {
        w = losjitterweight(t, f, w);
        const LosStepOut st = losrand_step(2.0, 1);
        LosVec jit{}, drf{};
        // The arguments after the step are its frequency, the interval since the previous step,
        // the input PSD and the jitter weight. Jitter gets w·S·|H|² and drift gets (1 - w)·S·|H|²,
        // so their sum must be 0.5·2² = 2 for any weight.
        losrandstep(a, st, f, 1.0, 0.5, w, jit, drf);
        for (std::size_t c = 0; c < kLosComps; ++c) EXPECT_NEAR(jit[c] + drf[c], 0.5 * 4.0, 1e-14) << f;
    }
}

TEST(LosRand, TwoStepsAreOneTrapezoidAtTheMidFrequency)
{
    LosRandAcc a;
    a.reset(2, true);
    LosVec jit{}, drf{};
    const double f1 = 10.0, f2 = 30.0, w1 = 0.25, w2 = 0.75, s = 2.0;
    // The first step passes an interval of 0: it supplies the left end of the trapezoid and adds
    // no area itself.
    losrandstep(a, losrand_step(1.0, 2), f1, 0.0, s, w1, jit, drf);
    losrandstep(a, losrand_step(3.0, 2), f2, f2 - f1, s, w2, jit, drf);
    const double fm = 20.0;
    // By hand the jitter PSD is 0.5 at 10 Hz and 13.5 at 30 Hz, an area of 14·10 = 140. Drift is
    // 1.5 and 4.5, an area of 60. Together they make 200, the area of the whole response PSD with
    // its ends at 2 and 18.
    const double jarea = (w1 * s * 1.0 + w2 * s * 9.0) * 20.0 / 2.0;
    const double darea = ((1 - w1) * s * 1.0 + (1 - w2) * s * 9.0) * 20.0 / 2.0;
    EXPECT_NEAR(a.mom[0][0][0][0], jarea, 1e-12);
    EXPECT_NEAR(a.mom[0][0][0][1], fm * jarea, 1e-10);
    EXPECT_NEAR(a.mom[0][0][0][2], fm * fm * jarea, 1e-8);
    // The last index picks the moment: 0, 1 and 2 stand for that power of the mid frequency, but 3
    // stands for the fourth power. The first index is 0 for jitter and 1 for drift.
    EXPECT_NEAR(a.mom[0][0][0][3], std::pow(fm, 4) * jarea, 1e-5);
    EXPECT_NEAR(a.mom[1][0][0][0], darea, 1e-12);
    // Velocity: the PSD grows by ω² at each end.
    const double w2pi = 6.283185307179586;
    // The factor of squared radian frequency is applied at each end before the trapezoid is
    // formed. Multiplying the displacement area by the squared mid frequency would give a
    // different value on so wide an interval.
    const double varea = (w1 * s * std::pow(w2pi * f1, 2) + w2 * s * 9.0 * std::pow(w2pi * f2, 2)) * 10.0;
    EXPECT_NEAR(a.mom[0][1][0][0], varea, 1e-9 * varea);
    const LosRandSummary r = losrandsummary(a, 3.0);
    // With N = 3 the jitter result is 3·sqrt(140) = 35.5. The crossing rate ignores N and equals
    // the mid frequency of 20 Hz, since both moments come from one trapezoid.
    EXPECT_NEAR(r.part[0].d[0], 3.0 * std::sqrt(jarea), 1e-12);
    EXPECT_NEAR(r.part[0].z[0], fm, 1e-12);  // sqrt(M2/M0) of one trapezoid
    EXPECT_NEAR(r.part[1].d[4], 3.0 * std::sqrt(darea), 1e-12);
    // The peaks: jitter 1.5·9 at f2, drift max(0.75·2·1, 0.25·2·9) = 4.5 at f2.
    EXPECT_NEAR(a.peak[0][0], w2 * s * 9.0, 1e-14);
    EXPECT_EQ(a.peakfreq[0][0], f2);
    EXPECT_NEAR(a.peak[1][0], 4.5, 1e-14);
    // Two equal modes share the variance equally.
    EXPECT_NEAR(r.part[0].share[0][3], 50.0, 1e-12);
    EXPECT_NEAR(r.part[1].share[1][8], 50.0, 1e-12);
}

TEST(LosRand, OneStepGivesZeroMomentsButItsPeak)
{
    LosRandAcc a;
    // The second argument switches the drift part off, so its peak must stay 0. The jitter peak is
    // recorded from the step itself, 3·2² = 12 at 40 Hz, although no area exists yet.
    a.reset(1, false);
    LosVec jit{}, drf{};
    losrandstep(a, losrand_step(2.0, 1), 40.0, 0.0, 3.0, 1.0, jit, drf);
    const LosRandSummary r = losrandsummary(a, 1.0);
    for (std::size_t c = 0; c < kLosComps; ++c) {
        EXPECT_EQ(r.part[0].d[c], 0.0);
        EXPECT_EQ(r.part[0].z[c], 0.0);
        EXPECT_EQ(r.part[0].share[0][c], 0.0);
        EXPECT_EQ(a.peak[0][c], 12.0);
        EXPECT_EQ(a.peakfreq[0][c], 40.0);
        EXPECT_EQ(a.peak[1][c], 0.0);  // no drift without an integration time
    }
}

TEST(LosRand, NegativeIntegrationTimeMakesEverythingDrift)
{
    LosRandAcc a;
    a.reset(1, true);
    LosVec jit{}, drf{};
    // The starting weight of 0 decides the outcome: a negative integration time hands the previous
    // weight on, so it stays 0 for the whole sweep and the full PSD of 1 goes to drift.
    double w = 0.0;
    for (double f : {1.0, 2.0, 4.0}) {
        w = losjitterweight(-0.5, f, w);
        losrandstep(a, losrand_step(1.0, 1), f, f / 2.0, 1.0, w, jit, drf);
        EXPECT_EQ(jit[0], 0.0);
        EXPECT_EQ(drf[0], 1.0);
    }
    const LosRandSummary r = losrandsummary(a, 1.0);
    EXPECT_EQ(r.part[0].d[0], 0.0);
    EXPECT_GT(r.part[1].d[0], 0.0);
}

}  // namespace
}  // namespace marvex

// Line of sight: the phase of harmonic and random runs with coefficients and modal factors
// written by the test: the passes, the values of the tables, and the lines of the report
// and of every file.
namespace marvex {
namespace {

using dyntest::DynRun;
using dyntest::occurrences;

// Surface SID 10 (slot 1) and segments SID 20, 30 (slots 2, 3) of it, two modes, steps 1
// and 2 Hz. LI-TX = 2·Tx, LI-TY = Ty, LO-RY = 3·Rx of surface 1.
struct LosRun {
    // Traced by hand for the parent pass: the first mode gives LI-TX 2, the second LI-TY 1 and
    // LO-RY 3·0.5 = 1.5. With factors 1 and 2 at 1 Hz this becomes 2, 2 and 3. The segments have
    // their own Tx but no coefficients, so their passes use those of surface 1.
    DynRun r;
    explicit LosRun(SolType sol, int nseg = 1, bool allfiles = true)
    {
        RunContext& c = r.ctx;
        c.runcontrol.soltype = sol;
        c.sysopt.losflag = 1;
        c.titles.count = 1;
        c.titles.line.set(1, "LOS TITLE");
        if (allfiles) {
            c.outopts.dynmaxtf = DynSel::All;
            c.outopts.outdyn = DynSel::All;
            c.outopts.dyntf = DynSel::All;
            c.outopts.dynform = DynForm::Mag;
            c.outopts.dynnsig = DynSel::All;
            c.outopts.seg = 1;
            c.outopts.sum1 = 1;
            c.outopts.sum2 = 1;
            c.outopts.losr = LosrSel::All;
            // These choices ask for the mode and surface contribution files, with LI-TX as the
            // component that is broken down.
            c.outopts.losrmode = 1;
            c.outopts.losrsurf = 1;
            c.outopts.losrcomp = LosComp::LiTx;
            c.paramcopy.check = 1;
            c.iparam[29] = 1;  // COMBRMS
            EXPECT_TRUE(c.io.open(c.units.check, r.path("job.check"), FileStatus::Replace));
            EXPECT_TRUE(c.io.open(c.units.sum1, r.path("job_sum1.csv"), FileStatus::Replace));
            EXPECT_TRUE(c.io.open(c.units.sum2, r.path("job_sum2.csv"), FileStatus::Replace));
        } else {
            // Without the file choices the report level is 0 as well, which the test of a run
            // without output relies on.
            c.outopts.diagprt = 0;
        }
        c.dyninp.psdform = TableForm::Const;
        c.dyninp.psdlevel = 1.0;
        c.dyninp.nsigma = 1.0;
        // At 1 and 2 Hz this time gives fT = 0.25 and 0.5, so the jitter weights are 1 - 8/pi² =
        // 0.189 and 1 - 4/pi² = 0.595. Neither is near 0 or 1, and both jitter and drift get a
        // visible share.
        c.sysopt.inttime = 0.25;
        std::vector<int> sids = {10};
        for (int k = 1; k <= nseg; ++k) {
            sids.push_back(10 + 10 * k);
            // The parent table counts segments from 1, whereas the label table counts slots, so
            // segment k has its label at 1 + k. All segments belong to the surface in slot 1.
            c.segtab.parent[static_cast<std::size_t>(k)] = 1;
            c.surftab.label.set(static_cast<std::size_t>(1 + k), "SEGMENT " + std::to_string(k));
        }
        r.slots(sids, nseg, 2);
        r.modefreq = {5.0, 12.5};
        r.lostab.at(1, 1, 1) = 2.0;
        r.lostab.at(1, 2, 2) = 1.0;
        r.lostab.at(1, 4, 8) = 3.0;
        r.rb(1, 1) = {1, 0, 0, 0, 0, 0};
        r.rb(1, 2) = {0, 1, 0, 0.5, 0, 0};
        // The X motion grows with the segment number, 0.5 and then 1, so the results of two
        // segment passes can be told apart.
        for (int k = 1; k <= nseg; ++k) r.rb(1 + k, 1) = {0.5 * k, 0, 0, 0, 0, 0};
        r.grids({}, {});
        opendynfiles(c);
        // The factors are 1 and 2 at 1 Hz, real and in phase, then 1 + i and 2 + i at 2 Hz. The
        // differing phases at the second step make the vector length a true peak over the cycle.
        r.factors({1.0, 2.0}, [](std::size_t j, int m) {
            return std::complex<float>(static_cast<float>(m + 1), j == 0 ? 0.0f : 1.0f);
        });
    }
};

double losfreq_field(const std::string& line, int k)  // k-th comma field, 0-based
{
    std::size_t at = 0;
    // Steps past k commas. For the last field the second search finds no comma, and substr then
    // stops at the end of the line. Leading blanks of the padded number are skipped by stod.
    for (int i = 0; i < k; ++i) at = line.find(',', at) + 1;
    return std::stod(line.substr(at, line.find(',', at) - at));
}

std::string losfreq_lineafter(const std::string& text, const std::string& what, int skip = 1)
{
    std::size_t at = text.find(what);
    if (at == std::string::npos) return "";
    // Moves on by whole lines from the first match; skip = 0 would return the rest of the matched
    // line. Text that is not found gives an empty string, on which a following stod throws, so the
    // test cannot pass by accident.
    for (int i = 0; i < skip; ++i) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

TEST(LosFreq, HarmonicPassValuesAndLines)
{
    LosRun lr(SolType::Harm);
    lr.r.run();
    const std::string harm = lr.r.file("job_dyn_harm.csv");
    // Parent, step 1 (q = 1, 2): LI-TX 2, LI-TY 2, LI-TV √8, LO-RY 3, LO-RV 3.
    EXPECT_NE(harm.find("\n\n$ LoS Transfer Function peak over phaser Results \n"
                        "$ FP Surface Coordinate System used for X Y\n"
                        "$ LI => Line of sight in Image Space\n"
                        "$ TX,TY => Translations (FE units)\n"
                        "$ RX,RY => Rotations (Radians)\n"
                        "$ TV,RV => Vector sum in XY plane\n"
                        "      Freq,       LI-TX,       LI-TY,       LI-TV,       LI-RX,       LI-RY,       LI-RV,"
                        "       LO-RX,       LO-RY,       LO-RV\n"
                        "\n$ LoS JITTER PSD Response Function \n"),
              std::string::npos)
        << harm;
    EXPECT_NE(harm.find("\n    1.0000, 2.00000E+00, 2.00000E+00, 2.82843E+00, 0.00000E+00, 0.00000E+00, 0.00000E+00,"
                        " 0.00000E+00, 3.00000E+00, 3.00000E+00\n"),
              std::string::npos)
        << harm;
    // Step 2: q = 1+i, 2+i: LI-TX 2(1+i), LI-TY 2+i; LI-TV the peak over phase.
    const std::string row2 = losfreq_lineafter(harm, "    1.0000, 2.00000E+00, 2.00000E+00, 2.82843E+00");
    // The factor 1 + i has size 1.414, so LI-TX is 2.828, and 2 + i gives LI-TY 2.236.
    EXPECT_NEAR(losfreq_field(row2, 1), 2.0 * std::sqrt(2.0), 1e-5) << row2;
    EXPECT_NEAR(losfreq_field(row2, 2), std::sqrt(5.0), 1e-5) << row2;
    // The segment pass: relative block, then its heading; surface 1 moves with the segment (Tx 0.5).
    EXPECT_NE(harm.find("\n\n$ Relative LOS = Delta LOS away from Parent LOS\n"
                        "$ Segment SID =      20  SEGMENT 1       \n\n"
                        "$ LoS Transfer Function peak over phaser Results \n"),
              std::string::npos)
        << harm;
    // The segment moves 0.5 in X and the coefficient is 2, so LI-TX is 1. The segment has no Y or
    // tilt motion, so the vector length equals LI-TX.
    EXPECT_NE(harm.find("\n    1.0000, 1.00000E+00, 0.00000E+00, 1.00000E+00, 0.00000E+00,"), std::string::npos) << harm;
    EXPECT_NE(harm.find("\n   Maximum,       LI-TX,       LI-TY,"), std::string::npos);
    EXPECT_NE(harm.find("\n  Combined,       LI-TX,"), std::string::npos);
    // Harmonic run, OUTDYN field 2 ALL: the jitter PSD heading in the harmonic file, no rows.
    EXPECT_EQ(occurrences(harm, "$ LoS JITTER PSD Response Function \n"), 2u);
    EXPECT_EQ(harm.find("Spectral Moments of JITTER"), std::string::npos);

    const std::string frfn = lr.r.file("job_dyn_frfn.csv");
    EXPECT_NE(frfn.find("\n$ LOS Transfer Function - Mag & Phase Results for SID=       0\n"
                        "$ LI => Line of sight in Image Space\n$ LO => Line of sight in Object Space\n"
                        "$ TX,TY => Translations (FE units)\n$ RX,RY => Rotations (Radians)\n"
                        "$ Mag in FE units, Pha in degrees\n"
                        "      Freq,   LI-TX Mag,   LI-TX Pha,   LI-TY Mag,   LI-TY Pha,   LO-RX Mag,   LO-RX Pha,"
                        "   LO-RY Mag,   LO-RY Pha\n"
                        "    1.0000, 2.00000E+00, 0.00000E+00, 2.00000E+00, 0.00000E+00, 0.00000E+00, 0.00000E+00,"
                        " 3.00000E+00, 0.00000E+00\n"
                        "    2.0000, 2.82843E+00, 4.50000E+01,"),
              std::string::npos)
        << frfn;
    EXPECT_NE(frfn.find("Results for SID=      20\n"), std::string::npos);

    const std::string check = lr.r.file("job.check");
    // The first number of the tag is the pass: 0 for the parent surfaces, 1 for the first segment.
    EXPECT_NE(check.find("$ LOSPEAK        0       1\n"), std::string::npos) << check;
    EXPECT_NE(check.find("$ LOSPEAK        1       1\n"), std::string::npos) << check;
    const std::string seg = lr.r.file("job_seg_dyn.csv");
    EXPECT_NE(seg.find("$ LOS Jitter results\n$ Peak responses from transfer functions\n"
                       "$ SID=0=LOS due to parent surface motion\n$ SID>0=LOS due to segment relative\n"
                       "$ Segment Relative = SegmentRB - ParentRB\n$   SID ,  Peak,   LI-TX     ,"),
              std::string::npos)
        << seg;
    EXPECT_NE(seg.find("\n       0,  Peak, 2.828427E+00,"), std::string::npos) << seg;
    EXPECT_NE(seg.find("\n      20,  Peak,"), std::string::npos) << seg;
    const std::string rep = lr.r.report();
    EXPECT_NE(rep.find("\n  Peak LOS from parent surfaces\n  LOS        LI-TX       LI-TY       LI-TV       LO-RX"
                       "       LO-RY       LO-RV\n  Peak  2.8284E+00"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n  Peak LOS from segment relative  SID=      20\n"), std::string::npos);
    EXPECT_NE(lr.r.screen.find("  Begin Freq/Random Resp calc for LoS"), std::string::npos);
    EXPECT_NE(lr.r.screen.find("End Harmonic/Random Analysis"), std::string::npos);

    // The mode file, parent pass only: LI-TX is all mode 1's.
    const std::string mode = lr.r.file("job_losr_mode.csv");
    EXPECT_EQ(mode.rfind("$ LOS TITLE", 0), 0u) << mode;
    // LI-TX has a coefficient for Tx alone, and Tx is non-zero in the first mode alone, so that
    // mode holds 100 percent at both steps even though the second has the larger factor.
    EXPECT_NE(mode.find("$ LOS modal contribution in Harmonic analysis\n$ Col 1  = Forcing freq (Hz)\n"
                        "$ Col 2  = LOS comp =LI-TX\n$ Col N  = Mode_LoS/Total_LoS as percent\n"
                        "      Freq,      LI-TX,     1,     2,\n"
                        "    1.0000, 2.0000E+00,100.00,  0.00,\n"
                        "    2.0000, 2.8284E+00,100.00,  0.00,\n"),
              std::string::npos)
        << mode;
    // The segment pass would add a second row for 1 Hz, so a single match shows that the file
    // covers the parent pass alone.
    EXPECT_EQ(occurrences(mode, "\n    1.0000,"), 1u);
    // The surface file: the parent block and the segment block, both 100 % Tx of SID 10.
    const std::string surf = lr.r.file("job_losr_surf.csv");
    EXPECT_NE(surf.find("$ LOS Surface contribution in Harmonic analysis\n$ Col 1  = Forcing freq (Hz)\n"
                        "$ Col 2  = Total_LoS   LI-TX     \n$ Col 3+ = Surface SID & component contibution\n"
                        "$ % based on magn(not sign) not add to 100\n$ used to show relative importance only\n"
                        "      Freq,      LI-TX,  10C1,  10C2,  10C3,  10C4,  10C5,  10C6,\n"
                        "    1.0000, 2.0000E+00, 100.0,   0.0,   0.0,   0.0,   0.0,   0.0,\n"),
              std::string::npos)
        << surf;
    EXPECT_NE(surf.find("\n$ Relative LOS = Delta LOS away from Parent LOS\n$ Segment SID =      20  SEGMENT 1       \n"
                        "      Freq,      LI-TX,  10C1,"),
              std::string::npos)
        << surf;
    // The segment's block still carries the columns of SID 10, since the contribution is booked on
    // the parent surface whose coefficients are used; the total is halved to 1.
    EXPECT_NE(surf.find("\n    1.0000, 1.0000E+00, 100.0,"), std::string::npos) << surf;
    EXPECT_EQ(occurrences(surf, "$ LOS Surface contribution"), 1u);
}

TEST(LosFreq, PassesRunParentThenEverySegmentInOrder)
{
    LosRun lr(SolType::Harm, 2);
    lr.r.run();
    const std::string rep = lr.r.report();
    const auto p0 = rep.find("Peak LOS from parent surfaces"), p1 = rep.find("SID=      20"), p2 = rep.find("SID=      30");
    ASSERT_NE(p0, std::string::npos);
    ASSERT_NE(p1, std::string::npos);
    ASSERT_NE(p2, std::string::npos);
    EXPECT_LT(p0, p1);
    EXPECT_LT(p1, p2);
    // Segment 2 moves Tx by 1: LI-TX 2 at step 1.
    const std::string harm = lr.r.file("job_dyn_harm.csv");
    const auto s2 = harm.find("$ Segment SID =      30");
    ASSERT_NE(s2, std::string::npos);
    // The search starts at the heading of SID 30, because rows of earlier passes begin with the
    // same frequency. The value is 2·1·1 = 2, twice that of the first segment.
    EXPECT_NE(harm.find("\n    1.0000, 2.00000E+00, 0.00000E+00,", s2), std::string::npos) << harm.substr(s2);
}

TEST(LosFreq, RandomRunSplitsJitterAndDriftAndWritesEveryLine)
{
    LosRun lr(SolType::Rand);
    lr.r.run();
    const std::string rnd = lr.r.file("job_dyn_rand.csv");
    // Per pass: the jitter lines, then the drift lines of the same pass.
    std::vector<std::size_t> at;
    for (const char* what : {"$ LoS JITTER PSD Response Function", "$ Spectral Moments of JITTER PSD",
                             "$ LoS DRIFT PSD Response Function", "$ Spectral Moments of DRIFT PSD",
                             "$ Segment SID =      20", "$ LoS JITTER PSD Response Function",
                             "$ Spectral Moments of JITTER PSD", "$ Segment SID =      20",
                             "$ LoS DRIFT PSD Response Function", "$ Spectral Moments of DRIFT PSD"}) {
        // Each search starts one character behind the previous match. Repeated titles therefore
        // have to occur again further down, and the list checks the order of the blocks as well as
        // their presence.
        at.push_back(rnd.find(what, at.empty() ? 0 : at.back() + 1));
        ASSERT_NE(at.back(), std::string::npos) << what << "\n" << rnd;
    }
    // Jitter plus drift is the whole PSD (input 1, |H|² of LI-TX 4 and 8) at both steps.
    const double w1 = losjitterweight(0.25, 1.0, 0.0), w2 = losjitterweight(0.25, 2.0, 0.0);
    // The first data row is the eighth line after the title, and the second step the ninth. A note
    // line added to or removed from the heading would shift these counts.
    const std::string j1 = losfreq_lineafter(rnd, "$ LoS JITTER PSD Response Function", 8);
    const std::string d1 = losfreq_lineafter(rnd, "$ LoS DRIFT PSD Response Function", 8);
    EXPECT_NEAR(losfreq_field(j1, 1), 4.0 * w1, 1e-5) << j1;
    EXPECT_NEAR(losfreq_field(d1, 1), 4.0 * (1.0 - w1), 1e-5) << d1;
    const std::string j2 = losfreq_lineafter(rnd, "$ LoS JITTER PSD Response Function", 9);
    EXPECT_NEAR(losfreq_field(j2, 1), 8.0 * w2, 1e-5) << j2;
    // N-sigma of LI-TX: one trapezoid of the jitter PSD.
    const double nsig = std::sqrt((4.0 * w1 + 8.0 * w2) / 2.0);
    const std::string ns = losfreq_lineafter(rnd, "$ Spectral Moments of JITTER PSD", 6);
    // The label is checked before the number is read, so a shifted line count shows up as a wrong
    // row and not as a puzzling value.
    EXPECT_EQ(ns.rfind("    NSigma", 0), 0u) << ns;
    EXPECT_NEAR(losfreq_field(ns, 1), nsig, 1e-5) << ns;

    const std::string rep = lr.r.report();
    EXPECT_NE(rep.find("  LoS JITTER Random Analysis Results: \n     N-sigma = N*RMS:  N-sigma= 1.000\n"
                       "     Zero-Xs => upward zero crossings/unit time\n"),
              std::string::npos)
        << rep;
    // The integration time is expected in two number formats, with six and with seven decimals, so
    // both lines are looked for.
    EXPECT_NE(rep.find("     Results weighted for integration time (sec) =  0.250000\n"), std::string::npos);
    EXPECT_NE(rep.find("     Results weighted for integration time (sec) = 0.2500000\n"), std::string::npos);
    EXPECT_NE(rep.find("\n    JITTER    LI-TX    "), std::string::npos) << rep;
    EXPECT_NE(rep.find("\n     DRIFT    LI-TX    "), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Each modes % contribution to LoS DRIFT PSD\n  Mode      Freq  LI-TX  LI-TY"), std::string::npos);
    // The segment block: the parent's row 0 first, then the segment's.
    const auto blk = rep.find("  LOS JITTER results caused by segment relative\n");
    ASSERT_NE(blk, std::string::npos) << rep;
    const std::string row0 = losfreq_lineafter(rep.substr(blk), "     SID       LI-TX");
    EXPECT_EQ(row0.substr(0, 8), "       0") << row0;
    // SID takes the first 8 columns and LI-TX the next 12. The report prints fewer digits than the
    // files, hence the relative tolerance.
    EXPECT_NEAR(std::stod(row0.substr(8, 12)), nsig, 1e-4 * nsig) << row0;
    EXPECT_NE(rep.find("\n      20", blk), std::string::npos);

    const std::string check = lr.r.file("job.check");
    for (const char* tag : {"$ LOSPEAK        0       1", "$ PSDJITR        0       0", "$ PSDDRIF        0       0",
                            "$ JITRMS         0       0", "$ JITPSD         0       0", "$ LOSPEAK        1       1"})
        EXPECT_NE(check.find(tag), std::string::npos) << tag << "\n" << check;
    const std::string sum2 = lr.r.file("job_sum2.csv");
    EXPECT_NE(sum2.find("$ \n$ LOS DRIFT N-sigma random response results\nLI-TX        ,LI-TY        ,"), std::string::npos) << sum2;
    EXPECT_NE(sum2.find("$ LOS JITTER N-sigma random response results"), std::string::npos);
    // The summary is written once per pass, and this run has two: the parent and one segment.
    EXPECT_EQ(occurrences(lr.r.file("job_sum1.csv"), "$ LOS JITTER N-sigma random response results"), 2u);
    const std::string seg = lr.r.file("job_seg_dyn.csv");
    EXPECT_NE(seg.find("$ LOS Jitter results\n$ N-sigma LOS motion: N-sigma= 1.000\n"), std::string::npos) << seg;
    EXPECT_NE(seg.find("\n       0,"), std::string::npos);
    EXPECT_NE(seg.find("\n      20,"), std::string::npos);
    const std::string mode = lr.r.file("job_dyn_mode%.csv");
    EXPECT_NE(mode.find("$ Each modes % contribution to LoS JITTER PSD\n$ Mode,    Freq ,  LI-TX,"), std::string::npos) << mode;
    EXPECT_NE(mode.find("\n     1,     5.00,100.000,", mode.find("LoS JITTER PSD")), std::string::npos) << mode;
    EXPECT_EQ(occurrences(mode, "$ Each modes % contribution to LoS DRIFT PSD"), 2u);
    EXPECT_EQ(lr.r.file("warnings.txt").find("Integration time"), std::string::npos);
}

TEST(LosFreq, IntegrationTimeWarnings)
{
    {
        LosRun lr(SolType::Rand);
        lr.r.ctx.sysopt.inttime = 0.0;
        lr.r.run();
        const std::string warn = lr.r.file("warnings.txt");
        // The warning belongs to the run and not to a pass, so it is expected once although two
        // passes are made.
        EXPECT_EQ(occurrences(warn, "  **Warning: Integration time = 0.0 All motion = Jitter, NO Drift\n"), 1u) << warn;
        // With all motion counted as jitter, no drift block may appear. The short form DRIF
        // matches both the titles with DRIFT and the shortened tags of the check file.
        for (const char* f : {"job_dyn_rand.csv", "job.fit", "job_dyn_mode%.csv", "job.check", "job_sum2.csv"})
            EXPECT_EQ(lr.r.file(f).find("DRIF"), std::string::npos) << f;
    }
    {
        LosRun lr(SolType::Rand);
        lr.r.ctx.sysopt.inttime = -0.5;
        lr.r.run();
        EXPECT_EQ(occurrences(lr.r.file("warnings.txt"),
                              "  **Warning: Integration time = -5.0000E-01 < 0: All motion = Drift, NO Jitter\n"),
                  1u)
            << lr.r.file("warnings.txt");
        const std::string rnd = lr.r.file("job_dyn_rand.csv");
        const std::string ns = losfreq_lineafter(rnd, "$ Spectral Moments of JITTER PSD", 6);
        // All of the PSD goes to drift here, so jitter is exactly 0 and the drift result is the
        // root of the whole area, sqrt((4 + 8)/2) = sqrt(6) = 2.449.
        EXPECT_EQ(losfreq_field(ns, 1), 0.0) << ns;
        const std::string nd = losfreq_lineafter(rnd, "$ Spectral Moments of DRIFT PSD", 6);
        EXPECT_NEAR(losfreq_field(nd, 1), std::sqrt(6.0), 1e-5) << nd;
    }
}

TEST(LosFreq, WithoutOutputSwitchesOnlyTheWarningIsWritten)
{
    // No segments and no output choices. An integration time of 0 is used because it triggers a
    // warning, which must come out even when the report level is 0 and the contribution files are
    // not created.
    LosRun lr(SolType::Rand, 0, false);
    lr.r.ctx.sysopt.inttime = 0.0;
    lr.r.run();
    EXPECT_EQ(lr.r.report().find("LOS"), std::string::npos) << lr.r.report();
    EXPECT_EQ(lr.r.report().find("LoS"), std::string::npos);
    EXPECT_NE(lr.r.file("warnings.txt").find("Integration time = 0.0"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(lr.r.path("job_losr_mode.csv")));
    EXPECT_FALSE(std::filesystem::exists(lr.r.path("job_losr_surf.csv")));
}

}  // namespace
}  // namespace marvex
