// The harmonic and random response of the surfaces with modal factors written to the
// modal-factor scratch channel by the test: the superposition's edge cases, one lightly
// damped mode over a sweep (transfer function, peak, combined RMS, Miles' equation), the
// mode shares, and the lines of the report and the files.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dyntest.hpp"
#include "dynamics/dynsetup.hpp"
#include "dynamics/surfmodal.hpp"
#include "dynamics/surfstep.hpp"

namespace marvex {
namespace {

using cd = std::complex<double>;
using dyntest::DynRun;
using dyntest::occurrences;
constexpr double kTwoPiHz = 6.283185307179586;

// The factor of one damped oscillator per unit modal force.
std::complex<float> oscillator(double fn, double zeta, double f)
{
    const double wn = kTwoPiHz * fn, w = kTwoPiHz * f;
    const cd q = 1.0 / cd(wn * wn - w * w, 2.0 * zeta * wn * w);
    return {static_cast<float>(q.real()), static_cast<float>(q.imag())};
}

TEST(SurfStep, SuperpositionEdgeCases)
{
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
        surfstep(s, c.q, 1.0, out);
        EXPECT_NEAR(out.mag[static_cast<std::size_t>(c.comp)], c.mag, 1e-14) << c.what;
        if (c.pha >= 0.0) {
            EXPECT_NEAR(out.pha[static_cast<std::size_t>(c.comp)], c.pha, 1e-12) << c.what;
        }
    }
}

TEST(SurfStep, SurfaceRmsInWavesAndModalRms)
{
    // Two nodes of weight a, 90 degrees apart, amplitude U: U·sqrt(a)/lambda.
    ResultsArray ra = dyntest::resultsof(2, 2);
    dyntest::normalof(ra, 0, 0) = 2.0;
    dyntest::normalof(ra, 1, 1) = 2.0;
    const std::vector<double> wt = {0.25, 0.25};
    const std::vector<std::int64_t> grids = {0, 1};
    const SlotModalField field = slotmodalfield(ra, grids, wt, 2);
    const std::vector<std::array<double, 6>> rb(2);
    SurfSlotModes s;
    s.rb = rb;
    s.field = &field;
    SurfStepOut out;
    surfstep(s, std::vector<cd>{1.0, cd(0, 1)}, 0.5, out);
    EXPECT_NEAR(out.mag[10], 2.0 * 0.5 / 0.5, 1e-14);
    EXPECT_NEAR(out.modal[1][10], 1.0 * 2.0 * 0.5 / 0.5, 1e-14);
}

// One surface moving along Z in one mode with the factor of a damped oscillator.
struct OneMode {
    DynRun r;
    double fn = 100.0, zeta = 0.02;
    std::vector<double> f;
    explicit OneMode(std::vector<double> steps) : f(std::move(steps))
    {
        r.slots({11}, 0, 1);
        r.rb(1, 1) = {0, 0, 1, 0, 0, 0};
        r.grids({}, {});
        r.modefreq = {fn};
        r.factors(f, [&](std::size_t j, int) { return oscillator(fn, zeta, f[j]); });
    }
};

std::vector<double> uniform(double f0, double f1, double df)
{
    std::vector<double> f;
    const auto n = static_cast<int>(std::lround((f1 - f0) / df));
    for (int i = 0; i <= n; ++i) f.push_back(f0 + df * i);
    return f;
}

TEST(FreqResp, OneModeTransferFunctionPeakAndCombinedRms)
{
    OneMode m(uniform(50.0, 150.0, 0.5));
    m.r.ctx.outopts.dyntf = 1;  // SURF, MAG
    m.r.ctx.outopts.dynform = 1;
    opendynfiles(m.r.ctx);
    const FreqRespResult res = m.r.run();
    const auto lines = dyntest::linesof(m.r.file("job_dyn_frfn.csv"));
    std::size_t row = 0;
    while (row < lines.size() && lines[row].rfind("      Freq", 0) != 0) ++row;
    ASSERT_LT(row + m.f.size(), lines.size() + 1);
    double sumsq = 0.0;
    for (std::size_t j = 0; j < m.f.size(); ++j) {
        const std::string& l = lines[row + 1 + j];
        const cd q = cd(oscillator(m.fn, m.zeta, m.f[j]));
        sumsq += std::norm(q);
        EXPECT_NEAR(std::stod(l.substr(0, 10)), m.f[j], 1e-4);
        // RB-Tz magnitude and phase: the fifth and sixth value.
        const double mag = std::stod(l.substr(10 + 4 * 13 + 1, 12)), pha = std::stod(l.substr(10 + 5 * 13 + 1, 12));
        EXPECT_NEAR(mag, std::abs(q), 1e-5 * std::abs(q)) << l;
        EXPECT_NEAR(pha, phasedeg(q), 1e-4 * 360.0) << l;
    }
    ASSERT_EQ(res.slots.size(), 1u);
    const double fpeak = m.fn * std::sqrt(1.0 - 2.0 * m.zeta * m.zeta);
    EXPECT_LE(std::fabs(res.slots[0].peakfreq[2] - fpeak), 0.5);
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
    r.factors({1.0, 2.0, 3.0}, [](std::size_t j, int) { return j == 1 ? std::complex<float>(0.5f) : std::complex<float>(1.0f); });
    const FreqRespResult res = r.run();
    EXPECT_EQ(res.slots[0].peakfreq[0], 1.0);
    EXPECT_EQ(res.slots[0].peak[0], 1.0);
}

TEST(FreqResp, RandomResponseOfOneModeFollowsMilesEquation)
{
    OneMode m(uniform(0.0, 1000.0, 0.05));
    m.r.ctx.runcontrol.soltype = SolType::Rand;
    m.r.ctx.dyninp.psdform = 0;
    m.r.ctx.dyninp.psdlevel = 0.5;
    m.r.ctx.dyninp.nsigma = 1.0;
    const FreqRespResult res = m.r.run();
    const double wn = kTwoPiHz * m.fn;
    const double miles = std::sqrt(0.5 / (8.0 * m.zeta * wn * wn * wn));
    const RandSummary& s = res.slots[0].rand;
    EXPECT_NEAR(s.d[2], miles, 0.005 * miles);
    EXPECT_NEAR(s.v[2] / s.d[2], wn, 0.02 * wn);
    EXPECT_NEAR(s.z[2], m.fn, 0.02 * m.fn);
    ASSERT_EQ(s.share.size(), 1u);
    EXPECT_DOUBLE_EQ(s.share[0][2], 100.0);
    EXPECT_EQ(s.d[0], 0.0);  // no X motion: no response, no crossings, no share
    EXPECT_EQ(s.z[0], 0.0);
    EXPECT_EQ(s.share[0][0], 0.0);

    OneMode m3(uniform(0.0, 1000.0, 0.05));
    m3.r.ctx.runcontrol.soltype = SolType::Rand;
    m3.r.ctx.dyninp.psdform = 0;
    m3.r.ctx.dyninp.psdlevel = 0.5;
    m3.r.ctx.dyninp.nsigma = 3.0;
    const FreqRespResult res3 = m3.r.run();
    const RandSummary& s3 = res3.slots[0].rand;
    for (std::size_t c = 0; c < kSurfComps; ++c) {
        EXPECT_NEAR(s3.d[c], 3.0 * s.d[c], 1e-12 * s3.d[c]) << c;
        EXPECT_NEAR(s3.a[c], 3.0 * s.a[c], 1e-12 * s3.a[c]) << c;
        EXPECT_NEAR(s3.z[c], s.z[c], 1e-12 * s3.z[c]) << c;
    }
}

TEST(FreqResp, RandomResponseOfOneStepIsZero)
{
    OneMode m({100.0});
    m.r.ctx.runcontrol.soltype = SolType::Rand;
    m.r.ctx.dyninp.psdform = 0;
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
    r.ctx.dyninp.psdform = 0;
    r.ctx.dyninp.psdlevel = 1.0;
    r.slots({1}, 0, 2);
    r.rb(1, 1) = {1, 0, 0, 0, 0, 0};
    r.rb(1, 2) = {0.5, 0, 0, 0, 0, 0};
    r.grids({}, {});
    const std::vector<double> f = uniform(10.0, 300.0, 1.0);
    r.factors(f, [&](std::size_t j, int m) { return oscillator(m == 0 ? 50.0 : 120.0, 0.05, f[j]); });
    const FreqRespResult res = r.run();
    const RandSummary& s = res.slots[0].rand;
    EXPECT_NEAR(s.share[0][0] + s.share[1][0], 100.0, 1e-10);
    EXPECT_GT(s.share[0][0], s.share[1][0]);
}

TEST(FreqResp, DatumSlotIsNeverProcessed)
{
    DynRun r;
    r.slots({1, 900}, 0, 1);
    r.ctx.cardcounts.nsurf = 1;  // slot 2 is the datum
    r.ctx.cardcounts.datum = 1;
    r.ctx.datumslot = 2;
    r.rb(2, 1) = {1, 0, 0, 0, 0, 0};
    r.grids({2}, {1.0});
    r.ctx.outopts.dynmaxtf = 1;
    opendynfiles(r.ctx);
    r.factors({1.0}, [](std::size_t, int) { return std::complex<float>(1.0f); });
    const FreqRespResult res = r.run();
    ASSERT_EQ(res.slots.size(), 1u);
    EXPECT_EQ(res.slots[0].slot, 1);
    EXPECT_EQ(r.file("job_dyn_harm.csv").find("SID=     900"), std::string::npos);
}

TEST(FreqResp, LineOfSightResponseStopsAsNotAvailable)
{
    DynRun r;
    r.slots({1}, 0, 1);
    r.grids({}, {});
    r.ctx.sysopt.losflag = 1;
    r.factors({1.0}, [](std::size_t, int) { return std::complex<float>(1.0f); });
    EXPECT_EQ(r.stopcode([&] { r.run(); }), 1);
    EXPECT_NE(r.screen.find(" **Error: Line-of-sight dynamic response phases are not available in this build"),
              std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("End Harmonic/Random Analysis"), std::string::npos);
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
    DynRun r;
    explicit FileRun(SolType sol)
    {
        RunContext& c = r.ctx;
        c.runcontrol.soltype = sol;
        c.titles.count = 1;
        c.titles.line.set(1, "DYNAMIC TITLE");
        c.outopts.dynmaxtf = 3;
        c.outopts.outdyn = 3;
        c.outopts.dyntf = 1;
        c.outopts.dynform = 1;
        c.outopts.dynnsig = 1;
        c.outopts.seg = 1;
        c.outopts.sum1 = 1;
        c.paramcopy.check = 1;
        c.iparam[29] = 1;  // COMBRMS
        c.fitopts.rbsub[1] = 1;
        c.fitopts.rbsub[2] = -1;
        c.fitopts.powsub[1] = 1;
        c.dyninp.psdform = 0;
        c.dyninp.psdlevel = 1.0;
        c.dyninp.nsigma = 1.0;
        EXPECT_TRUE(c.io.open(c.units.check, r.path("job.check"), FileStatus::Replace));
        EXPECT_TRUE(c.io.open(c.units.sum1, r.path("job_sum1.csv"), FileStatus::Replace));
        r.slots({10, 20}, 1, 2);
        r.modefreq = {5.0, 12.5};
        r.rb(1, 1) = {1, 0, 0, 0, 0, 0};
        r.rb(1, 2) = {0, 1, 0, 0, 0, 0};
        r.rb(2, 1) = {0, 0, 2, 0, 0, 0};
        r.rb(2, 2) = {1e-80, 0, 0, 0, 0, 0};
        r.roc(1, 1) = {0.5, 0.25};
        r.grids({1, 1, 2}, {1.0, 1.0, 1.0});
        dyntest::normalof(r.ra, 0, 0) = 1.0;
        dyntest::normalof(r.ra, 1, 1) = 1.0;
        opendynfiles(c);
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
    const std::string title = "$ " + std::string("DYNAMIC TITLE") + std::string(67, ' ') + "\n";
    EXPECT_EQ(harm.rfind(title, 0), 0u) << harm;
    EXPECT_EQ(occurrences(harm, title), 1u);
    EXPECT_NE(harm.find("\n\n$ Transfer Function peak over Phaser Results for SID=      10\n"
                        "$ RBCID Coordinate System used for X Y Z\n"
                        "$ Rigid Body Translations (FE units): RB-Tx...\n"
                        "$ Rigid Body Rotations (Radians): RB-Rx...\n"
                        "$ Net RB Trans of Tx Ty (FE units): RB-Tv\n"
                        "$ Net RB Tilt of Rx Ry (Radians): RB-Rv\n"
                        "$ RoC/Power Change (FE units): d-RoC d-Pow\n"
                        "$ S-RMS = Surface rms AFTER BFP removed (Waves)\n"
                        "$ S-RMS = Surface rms AFTER RoC/Pow removed (Waves)\n"
                        "      Freq,       RB-Tx,       RB-Ty,       RB-Tz,       RB-Rx,       RB-Ry,       RB-Rz,"
                        "       RB-Tv,       RB-Rv,       d-RoC,       d-CoC,       S-RMS\n"
                        "    1.0000, 1.00000E+00, 1.00000E+00, 0.00000E+00, 0.00000E+00, 0.00000E+00, 0.00000E+00,"
                        " 1.41421E+00, 0.00000E+00, 5.00000E-01, 2.50000E-01, 1.41421E+00\n"),
              std::string::npos) << harm;
    // The segment: no BFP note (subtraction NONE); its 1e-80 X motion times 1e-30 keeps its exponent letter.
    EXPECT_NE(harm.find("$ RoC/Power Change (FE units): d-RoC d-Pow\n      Freq,"), std::string::npos);
    EXPECT_NE(harm.find("\n    2.0000,1.00000E-110,"), std::string::npos) << harm;
    EXPECT_NE(harm.find("\n   Maximum,       RB-Tx,"), std::string::npos);
    EXPECT_NE(harm.find("\n      Peak, 2.00000E+00, 1.00000E+00,"), std::string::npos) << harm;
    EXPECT_NE(harm.find("\n      Freq, 2.00000E+00, 1.00000E+00,"), std::string::npos) << harm;
    EXPECT_NE(harm.find("\n\n  Combined,       RB-Tx,"), std::string::npos);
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
    FileRun fr(SolType::Rand);
    fr.r.run();
    const std::string rand = fr.r.file("job_dyn_rand.csv");
    EXPECT_NE(rand.find("\n$ PSD Response Function for SID=      20\n"
                        "$ RBCID Coordinate System used for X Y Z\n"
                        "$ Rigid Body Translations (FE units): RB-Tx...\n"
                        "$ Rigid Body Rotations (Radians): RB-Rx...\n"
                        "$ Net RB Trans of Tx Ty (FE units): RB-Tv\n"
                        "$ Net RB Tilt of Rx Ry (Radians): RB-Rv\n"
                        "$ RoC/Power Change (FE units): d-RoC,d-Pow\n"
                        "$ S-RMS = Surface rms BEFORE BFP removed (Waves)\n      Freq,"),
              std::string::npos) << rand;
    // Surface 10 at 1 and 2 Hz: RB-Tx 1 then 2, PSD 1: m0 = (1 + 4)/2 = 2.5.
    EXPECT_NE(rand.find("\n    2.0000, 4.00000E+00,"), std::string::npos) << rand;
    EXPECT_NE(rand.find("\n\n$ Spectral Moments of PSD\n    Moment,       RB-Tx,"), std::string::npos);
    EXPECT_NE(rand.find("\n    SpecM0, 2.50000E+00, 5.00000E-01,"), std::string::npos) << rand;
    EXPECT_NE(rand.find("\n    SpecM1, 3.75000E+00,"), std::string::npos) << rand;  // f_mid 1.5
    EXPECT_NE(rand.find("\n    SpecM4, 1.2656"), std::string::npos) << rand;
    EXPECT_NE(rand.find("\n    NSigma, 1.58114E+00, 7.07107E-01,"), std::string::npos) << rand;

    const std::string mode = fr.r.file("job_dyn_mode%.csv");
    EXPECT_NE(mode.find("$ Each modes % contribution to PSD for SID=      10\n"
                        "$ Mode,    Freq ,  RB-Tx,  RB-Ty,  RB-Tz,  RB-Rx,  RB-Ry,  RB-Rz,  d-RoC,  S-RMS\n"
                        "     1,     5.00,100.000,  0.000,  0.000,  0.000,  0.000,  0.000,100.000, 83.333,\n"
                        "     2,    12.50,  0.000,100.000,  0.000,  0.000,  0.000,  0.000,  0.000, 16.667,\n"),
              std::string::npos) << mode;

    const std::string rep = fr.r.report();
    EXPECT_NE(rep.find("  Each modes % contribution to PSD for SID=      10\n"
                       "  Mode      Freq  RB-Tx  RB-Ty  RB-Tz  RB-Rx  RB-Ry  RB-Rz  d-RoC  S-RMS\n"
                       "     1      5.00100.000  0.000  0.000  0.000  0.000  0.000100.000 83.333\n"),
              std::string::npos) << rep;
    EXPECT_NE(rep.find("\n\n  Random Analysis Results: \n     N-sigma = N*RMS,  N-sigma= 1.000\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("\n                           <---Displacement--->     <Velocity>    <Accel>\n"
                       "       SID    Item         N-sigma      Zero-Xs      N-sigma      N-sigma\n"
                       "        10    RB-Tx       1.5811E+00"),
              std::string::npos) << rep;
    EXPECT_NE(rep.find("\n   \n\n     Segment RB is delta away from Parent RB\n        20    RB-Tx"), std::string::npos) << rep;
    EXPECT_EQ(rep.find("Peak responses from Harmonic transfer functions"), std::string::npos);

    const std::string sum1 = fr.r.file("job_sum1.csv");
    EXPECT_NE(sum1.find("N-sigma ,   1.000\n$ \n$ Surface N-sigma random response results\n"
                        "SID     ,RB-Tx        ,RB-Ty        ,"),
              std::string::npos) << sum1;
    EXPECT_NE(sum1.find("\n      10, 1.581139E+00, 7.071068E-01,"), std::string::npos) << sum1;

    const std::string check = fr.r.file("job.check");
    EXPECT_NE(check.find("$ PSDRBPK        1       1\n  4.00000000E+00  1.00000000E+00"), std::string::npos) << check;
    EXPECT_NE(check.find("$ PSDRB          2       1\n"), std::string::npos) << check;

    const std::string seg = fr.r.file("job_seg_dyn.csv");
    EXPECT_NE(seg.find("$ N-sigma RB motion in RBCID system: N-sigma= 1.000\n"), std::string::npos) << seg;
    EXPECT_NE(seg.find("\n      10, 1.581139E+00, 7.071068E-01,"), std::string::npos) << seg;
}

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
