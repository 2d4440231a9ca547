// Jitter MTF of the dynamic line of sight: the nominal curve and its warnings, the unit
// table, the random MTF with its report, check, summary and file lines, and the harmonic MTF
// with its header, rows, trace and table file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "dyntest.hpp"
#include "dynamics/bessel.hpp"
#include "dynamics/losmtf.hpp"

namespace marvex {
namespace {

using dyntest::DynRun;
using dyntest::linesof;
using dyntest::occurrences;

// A run with the MTF switch on, FE and optics units mm, one title line, and the nominal
// curve as TABLE 7 of the deck (LINLIN) when one is given.
struct MtfRun : DynRun {
    LosMtf m;
    // The default curve has three points at equal steps of 10, so the expected areas can be worked
    // out by hand with one Simpson panel. nu and nom are parallel lists; nom must be at least as
    // long as nu because the constructor indexes it with the same k.
    explicit MtfRun(const std::vector<double>& nu = {0.0, 10.0, 20.0}, const std::vector<double>& nom = {1.0, 0.8, 0.5})
    {
        ctx.unitnames = {"mm", "mm"};
        ctx.optunitfactor = 1.0;
        ctx.titles.count = 1;
        ctx.titles.line.set(1, "JITTER MTF DECK");
        ctx.sysopt.mtf = 1;
        ctx.sysopt.mtfsrc = 0;
        ctx.sysopt.mtfinterp = 1;
        // This id must match the one stored with each table point below. A test that wants the
        // curve not to be found changes this field and leaves the points alone.
        ctx.sysopt.mtftab = 7;
        ctx.sysopt.mtfunit = MtfUnit::Fe;
        ctx.sysopt.mtfcomp = LosComp::LiTv;
        // The deck tables are filled from slot 1, hence k + 1. Each point carries the table id,
        // and the count set after the loop tells how many slots are in use.
        for (std::size_t k = 0; k < nu.size(); ++k) {
            ctx.tabdata.id[k + 1] = 7;
            ctx.tabdata.x[k + 1] = nu[k];
            ctx.tabdata.y[k + 1] = nom[k];
        }
        ctx.cardcounts.table = static_cast<int>(nu.size());
    }
    std::string warnings() { return file("warnings.txt"); }
    // Looks at the directory and does not open the file, so a test can tell a file that was not
    // created from one that is empty.
    bool has(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

// The lines follow one another in the text.
::testing::AssertionResult mtf_block(const std::string& text, const std::vector<std::string>& lines)
{
    // Each line gets its newline before the search, so the last expected line must also end where
    // the text's line ends. The start is not tied to a line start: a leading empty string matches
    // any newline, including the one that closes the preceding line.
    std::string want;
    for (const std::string& l : lines) want += l + "\n";
    if (text.find(want) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing block:\n" << want << "in:\n" << text;
}

// Simpson's rule over three equal steps of h.
double mtf_simpson3(double h, double y0, double y1, double y2)
{
    // Three ordinates span two intervals of width h. For the default curve this gives 10/3 * (1 +
    // 4 * 0.8 + 0.5) = 15.667, the Area-Nom of the random report.
    return h / 3.0 * (y0 + 4.0 * y1 + y2);
}

// Three ways to end without a curve: a form that takes no table although TABLE 7 is there, and two
// table forms whose id is not in the deck. All must clear both the state's own flag and the run's
// switch, so that later steps can test either one.
TEST(LosMtfInput, NoCurveWarnsOnceAndTurnsTheSwitchOff)
{
    struct Case {
        const char* what;
        int form, table;
    } cases[] = {{"CONST form", 0, 7}, {"no TABLE entry with the id", 1, 8}, {"LOGLOG, no entry", 2, 9}};
    for (const Case& c : cases) {
        MtfRun r;
        r.ctx.sysopt.mtfinterp = c.form;
        r.ctx.sysopt.mtftab = c.table;
        mtfinput(r.ctx, r.m, true, {1.0, 2.0});
        EXPECT_FALSE(r.m.on) << c.what;
        EXPECT_EQ(r.ctx.sysopt.mtf, 0) << c.what;
        const std::string w = r.warnings();
        EXPECT_EQ(occurrences(w, " **Warning: NO MTF input found\n"), 1u) << c.what;
        // With the warning as the first text in the file, the newline found before it is a blank
        // line that sets it apart.
        EXPECT_NE(w.find("\n **Warning: NO MTF input found"), std::string::npos) << c.what << w;
        EXPECT_FALSE(r.has("job_harm_mtf.csv")) << c.what;
        // Taken after mtfinput, so the comparison covers just the four calls below. With the
        // switch off they must add nothing to the report and create no file, which lets callers
        // run them without checking the switch themselves.
        const std::string before = r.report();
        harmmtfheader(r.ctx, r.m);
        harmmtf(r.ctx, r.m, 1, 1.0, 0.5);
        harmmtffile(r.ctx, r.m);
        randmtf(r.ctx, r.m, 0.5);
        EXPECT_EQ(r.report(), before) << c.what;
        EXPECT_FALSE(r.has("job_harm_mtf.csv") || r.has("job_rand_mtf.csv")) << c.what;
    }
    // A switch that was off from the start is a choice, not a missing input, so it leaves the
    // warnings file empty.
    MtfRun off;
    off.ctx.sysopt.mtf = 0;
    mtfinput(off.ctx, off.m, false, {});
    EXPECT_FALSE(off.m.on);
    EXPECT_EQ(off.warnings(), "");
}

// The factor converts motion in FE length units or radians to MTF units. Code -3 takes the FE unit
// (factor 1), -2 and -1 take the optics unit with its own factor, and 0 to 3 name a fixed length
// unit converted from lenunit: with lenunit 2 (cm), code 3 (m) gives 0.01. Codes 4 to 7 are angles
// and leave lenunit out.
TEST(LosMtfInput, UnitTable)
{
    struct Case {
        int code, lenunit;
        const char *fename, *optname;
        double optfactor;
        LosComp comp;
        double u;
        const char *name, *abbr;
    } cases[] = {
        {6, 1, "mm", "mm", 1.0, LosComp::LiRx, 1.0e6, "microrad", "ur"},
        {5, 1, "mm", "mm", 1.0, LosComp::LiRy, 1000.0, "millirad", "mr"},
        {4, 0, "in", "in", 1.0, LosComp::LoRv, 1.0, "radian  ", "rd"},
        {7, 1, "mm", "mm", 1.0, LosComp::LiRv, 57.2957763671875, "degree  ", "dg"},
        {-3, 1, "mm", "in", 0.03937007874015748, LosComp::LiTv, 1.0, "mm      ", "mm"},
        {-2, 0, "in", "mm", 25.4, LosComp::LiTx, 25.4, "mm      ", "mm"},
        {-1, 0, "in", "mm", 25.4, LosComp::LiTy, 25.4, "mm      ", "mm"},
        {0, 1, "mm", "mm", 1.0, LosComp::LiTv, 0.03937007874015748, "in      ", "in"},
        {1, 0, "in", "in", 1.0, LosComp::LiTv, 25.4, "mm      ", "mm"},
        {2, 3, "m ", "m ", 1.0, LosComp::LiTv, 100.0, "cm      ", "cm"},
        {3, 2, "cm", "cm", 1.0, LosComp::LiTv, 0.01, "m       ", "m "},
    };
    for (const Case& c : cases) {
        MtfRun r;
        // All unit settings replace the constructor's mm values before mtfinput, which derives the
        // factor and the names from them.
        r.ctx.sysopt.mtfunit = static_cast<MtfUnit>(c.code);
        r.ctx.sysopt.mtfcomp = c.comp;
        r.ctx.runcontrol.lenunit = static_cast<LenUnit>(c.lenunit);
        r.ctx.unitnames = {c.fename, c.optname};
        r.ctx.optunitfactor = c.optfactor;
        mtfinput(r.ctx, r.m, false, {});
        ASSERT_TRUE(r.m.on) << c.code;
        // Compared exactly, so the factor must be formed the same way to the last bit. The names
        // are compared with their padding, eight characters for the name and two for the
        // abbreviation, because report and file headers print them at that width.
        EXPECT_EQ(r.m.u, c.u) << c.code;
        EXPECT_EQ(r.m.unitname, c.name) << c.code;
        EXPECT_EQ(r.m.unitabbr, c.abbr) << c.code;
        // Each case pairs an angle unit with a rotation or a length unit with a translation, so
        // the mismatch warning must stay silent.
        EXPECT_EQ(r.warnings(), "") << c.code;
    }
}

// Doubtful input is reported but still used: neither a disordered curve nor a unit of the wrong
// kind turns the MTF off.
TEST(LosMtfInput, CurveKeptInOrderWithItsWarnings)
{
    {
        // The third frequency, 10, falls below the second, 20, and points are counted from 1, so
        // the warning names point 3. The points are kept as given and not sorted; the fourth, 30,
        // rises again and adds no second warning.
        MtfRun r({0.0, 20.0, 10.0, 30.0}, {1.0, 0.5, 0.8, 0.2});
        mtfinput(r.ctx, r.m, false, {});
        ASSERT_TRUE(r.m.on);
        EXPECT_EQ(r.m.nu, (std::vector<double>{0.0, 20.0, 10.0, 30.0}));
        EXPECT_EQ(r.m.mnom, (std::vector<double>{1.0, 0.5, 0.8, 0.2}));
        const std::string w = r.warnings();
        EXPECT_TRUE(mtf_block(w, {"", " **Warning: MTF table 7: spatial frequencies do not increase at point 3",
                              "   the MTF areas and the Strehl ratio factor are not meaningful"}));
        EXPECT_EQ(occurrences(w, "**Warning"), 1u);
    }
    struct Case {
        int unit;
        LosComp comp;
        const char* says;  // "" for no warning
    } cases[] = {
        {4, LosComp::LiTx, " **Warning: MTF units radian are an angle unit, LOS component LI-TX\n   is a translation"},
        {1, LosComp::LiRy, " **Warning: MTF units mm are a length unit, LOS component LI-RY\n   is a rotation"},
        {-1, LosComp::LoRv, " **Warning: MTF units mm are a length unit, LOS component LO-RV\n   is a rotation"},
        {6, LosComp::LoRv, ""},
        {-3, LosComp::LiTv, ""},
    };
    for (const Case& c : cases) {
        MtfRun r;
        r.ctx.sysopt.mtfunit = static_cast<MtfUnit>(c.unit);
        r.ctx.sysopt.mtfcomp = c.comp;
        mtfinput(r.ctx, r.m, false, {});
        const std::string w = r.warnings();
        // An empty text stands for a matching pair, where the whole warnings file must be empty,
        // not just free of this one message.
        if (*c.says == '\0') {
            EXPECT_EQ(w, "") << c.unit << " " << codeof(c.comp);
        } else {
            // The tail is the same for all mismatches. The factor printed is 1 here because
            // radians need no conversion and the length cases stay in mm.
            EXPECT_NE(w.find(std::string(c.says) + ": the motion is scaled by the unit factor  1.0000E+00\n"),
                      std::string::npos)
                << w;
            EXPECT_TRUE(r.m.on);
        }
    }
}

// Works with s = 0.01 mm and a unit factor of 1. At 10 cy/mm the exponent is 2 pi^2 * 1e-4 * 100 =
// 0.1974, so the jitter MTF is 0.82087 and the net MTF 0.82087 * 0.8 = 0.65669. The Simpson areas
// 12.846 and 15.667 then give the factor 0.81996.
TEST(LosRandMtf, ReportCheckSummaryAndFile)
{
    MtfRun r;
    r.ctx.paramcopy.check = 1;
    // The check and summary units are opened by the test and must be open before randmtf writes to
    // them. The CSV file of the random MTF is not opened here; it comes from the calls under test.
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.check, r.path("job.check"), FileStatus::Replace));
    r.ctx.outopts.sum1 = 1;
    r.ctx.outopts.sum2 = 1;
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.sum1, r.path("job_sum1.csv"), FileStatus::Replace));
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.sum2, r.path("job_sum2.csv"), FileStatus::Replace));
    mtfinput(r.ctx, r.m, false, {});
    randmtf(r.ctx, r.m, 0.01);
    EXPECT_TRUE(mtf_block(r.report(), {
                                      "",
                                      "",
                                      "    MTF function due to JITTER.  MTF units=mm      ",
                                      "    Based on (N-sigma) LI-TV = 1.0000E-02 MTF units",
                                      "",
                                      "            freq(cy/mm)   MTF-Jitter      MTF-Nom      MTF-Net",
                                      "             0.0000E+00   1.0000E+00   1.0000E+00   1.0000E+00",
                                      "             1.0000E+01   8.2087E-01   8.0000E-01   6.5669E-01",
                                      "             2.0000E+01   4.5404E-01   5.0000E-01   2.2702E-01",
                                      "",
                                      "     Area under MTF curve:  Area-Jit     Area-Nom     Area-Net",
                                      "                          1.5792E+01   1.5667E+01   1.2846E+01",
                                      "",
                                      "     Strehl Ratio Factor (SR-Fac) =    8.1996E-01",
                                      "",
                                      "     SR-Fac = (Area-Net)/(Area-Nom) = Multipier on Nominal Strehl Ratio",
                                  }));
    // The check file holds the same four columns as the report, with eight decimals, so it shows
    // changes that the report's rounding hides.
    EXPECT_EQ(r.file("job.check"), "$ MTF            0       0\n"
                                   "  0.00000000E+00  1.00000000E+00  1.00000000E+00  1.00000000E+00\n"
                                   "  1.00000000E+01  8.20868717E-01  8.00000000E-01  6.56694974E-01\n"
                                   "  2.00000000E+01  4.54040739E-01  5.00000000E-01  2.27020369E-01\n");
    // Both summary files get the same text when both switches are on.
    for (const char* sum : {"job_sum1.csv", "job_sum2.csv"})
        EXPECT_EQ(r.file(sum), "$ \n$ Strehl Ratio Factor (SR-Fac) N-sigma\nSR-Fac  , 8.199575E-01\n") << sum;
    // Seven header lines come first, with the title padded to 80 characters, then one row per
    // curve point. A comma also follows the last value of a row.
    EXPECT_EQ(r.file("job_rand_mtf.csv"), "$ " + padto("JITTER MTF DECK", 80) + "\n" +
                                              "$ MTF function due to JITTER.  MTF units=mm      \n"
                                              "$ Based on (N-sigma) LI-TV = 1.0000E-02 MTF units\n"
                                              "$ Col 1  = Line/freq in cyles/mm\n"
                                              "$ Col 2  = Jitter  MTF\n"
                                              "$ Col 3  = Nominal MTF\n"
                                              "$ Col 4  = Net MTF modified by jitter\n"
                                              "   0.0000E+00,   1.0000E+00,   1.0000E+00,   1.0000E+00,\n"
                                              "   1.0000E+01,   8.2087E-01,   8.0000E-01,   6.5669E-01,\n"
                                              "   2.0000E+01,   4.5404E-01,   5.0000E-01,   2.2702E-01,\n");
}

TEST(LosRandMtf, ScaledJitterIsTheSameForTranslationsAndRotations)
{
    // u = 1000 (mrad) turns 2e-5 rad into 0.02 mrad; 25.4 (mm from in) turns 7.874e-4 in
    // into 0.02 mm: the same motion in MTF units gives the same curve.
    struct Case {
        int unit;
        LosComp comp;
        int lenunit;
        double nsigma;
    } cases[] = {{5, LosComp::LiRx, 0, 2.0e-5}, {5, LosComp::LoRy, 0, 2.0e-5}, {1, LosComp::LiTx, 0, 0.02 / 25.4}, {1, LosComp::LiTv, 0, 0.02 / 25.4}};
    for (const Case& c : cases) {
        // A nominal MTF of 1 everywhere leaves the jitter part alone to shape the curve.
        MtfRun r({0.0, 5.0, 10.0, 15.0, 20.0}, {1.0, 1.0, 1.0, 1.0, 1.0});
        r.ctx.sysopt.mtfunit = static_cast<MtfUnit>(c.unit);
        r.ctx.sysopt.mtfcomp = c.comp;
        r.ctx.runcontrol.lenunit = static_cast<LenUnit>(c.lenunit);
        mtfinput(r.ctx, r.m, false, {});
        randmtf(r.ctx, r.m, c.nsigma);
        for (std::size_t i = 0; i < r.m.nu.size(); ++i) {
            const double nu = r.m.nu[i];
            // 4e-4 is the square of 0.02, the jitter after scaling. At nu = 20 the exponent is
            // 3.158 and the MTF about 0.0425, still far above the floor, so all five points test
            // the formula itself.
            EXPECT_NEAR(r.m.mjit[i], std::exp(-2.0 * std::numbers::pi * std::numbers::pi * 4e-4 * nu * nu), 1e-12)
                << c.unit << " " << codeof(c.comp) << " " << nu;
        }
        // The report must show the scaled jitter and not the value passed in, which is 2e-5 or
        // 7.874e-4 here.
        EXPECT_NE(r.report().find("Based on (N-sigma) " + std::string(r.m.label) + " = 2.0000E-02 MTF units"),
                  std::string::npos);
    }
}

TEST(LosRandMtf, AreasAndStrehlFactor)
{
    // A constant nominal MTF of 1 on equal steps: the jitter area is the Gaussian integral.
    const int npt = 201;
    // 201 points make 200 equal steps of 0.25, an even number as Simpson's rule wants, and fine
    // enough for the quadrature to meet the closed form within the tolerance below.
    const double numax = 50.0, s = 0.01;
    std::vector<double> nu(npt), one(npt, 1.0);
    for (int i = 0; i < npt; ++i) nu[static_cast<std::size_t>(i)] = numax * i / (npt - 1);
    MtfRun big(nu, one);
    mtfinput(big.ctx, big.m, false, {});
    big.ctx.outopts.sum1 = 1;
    ASSERT_TRUE(big.ctx.io.open(big.ctx.units.sum1, big.path("job_sum1.csv"), FileStatus::Replace));
    randmtf(big.ctx, big.m, s);
    const double alpha = 2.0 * std::numbers::pi * std::numbers::pi * s * s;
    // Closed form of the integral of exp(-alpha nu^2) from 0 to numax. Here sqrt(alpha) * numax is
    // about 2.22, so the area is about 19.91 and the expected factor about 0.398.
    const double ajit = std::sqrt(std::numbers::pi) * std::erf(std::sqrt(alpha) * numax) / (2.0 * std::sqrt(alpha));
    // A_nom is 50 exactly and A_net = A_jit: the summary's factor is A_jit / 50.
    const std::string sum = big.file("job_sum1.csv");
    const auto at = sum.find("SR-Fac  ,");
    ASSERT_NE(at, std::string::npos) << sum;
    // The searched label is nine characters long, so the number starts right after its comma. The
    // factor is read from the summary file because that prints more digits than the report.
    EXPECT_NEAR(std::stod(sum.substr(at + 9)), ajit / numax, 2e-6);
    // Multiplying by a nominal value of exactly 1 changes no bit, so the two vectors can be
    // compared for equality.
    EXPECT_EQ(big.m.mnet, big.m.mjit);

    // Limits of the factor: zero jitter leaves the nominal curve untouched and gives 1, a single
    // point spans no area and must give 0 instead of a division by zero, and a huge jitter leaves
    // just the value at nu = 0, so the factor is 1 / 4.7 = 0.21277.
    struct Case {
        const char* what;
        std::vector<double> nu, nom;
        double nsigma;
        std::string sr;
    } cases[] = {
        {"no jitter", {0.0, 10.0, 20.0}, {1.0, 0.8, 0.5}, 0.0, "1.0000E+00"},
        {"one point", {10.0}, {0.7}, 0.01, "0.0000E+00"},
        {"large jitter: every point but 0 below the floor", {0.0, 10.0, 20.0}, {1.0, 0.8, 0.5}, 10.0,
         "2.1277E-01"},  // (10/3) / ((10/3) (1 + 4 * 0.8 + 0.5))
    };
    for (const Case& c : cases) {
        MtfRun r(c.nu, c.nom);
        mtfinput(r.ctx, r.m, false, {});
        randmtf(r.ctx, r.m, c.nsigma);
        EXPECT_NE(r.report().find("Strehl Ratio Factor (SR-Fac) =    " + c.sr), std::string::npos)
            << c.what << r.report();
        if (c.nsigma == 0.0) {
            EXPECT_EQ(r.m.mnet, r.m.mnom) << c.what;
        }
        if (c.nsigma == 10.0) {
            EXPECT_EQ(r.m.mnet, (std::vector<double>{1.0, 0.0, 0.0})) << c.what;
        }
        EXPECT_EQ(linesof(r.file("job_rand_mtf.csv")).size(), 7 + c.nu.size()) << c.what;
    }
}

// The harmonic MTF of forcing frequencies f with amplitudes a; T the integration time.
struct MtfHarmCase {
    // Parallel lists: a needs an entry for each entry of f. A time t of 0 selects the long
    // exposure.
    std::vector<double> f, a;
    double t = 0.0;
};

// The order matters. The integration time is set first, mtfinput receives all forcing frequencies,
// and the header precedes the rows. The table has one column per forcing frequency, so it can be
// written only after the last harmmtf call. The frequency number passed on counts from 1.
void mtf_runharm(MtfRun& r, const MtfHarmCase& h)
{
    r.ctx.sysopt.inttime = h.t;
    mtfinput(r.ctx, r.m, true, h.f);
    harmmtfheader(r.ctx, r.m);
    for (std::size_t k = 0; k < h.f.size(); ++k) harmmtf(r.ctx, r.m, static_cast<int>(k + 1), h.f[k], h.a[k]);
    harmmtffile(r.ctx, r.m);
}

TEST(LosHarmMtf, LongExposureReportAndFile)
{
    MtfRun r;
    // The second amplitude is negative on purpose: the expected values below use 0.002, so both
    // the MTF and the printed amplitude must depend on its magnitude.
    mtf_runharm(r, {{5.0, 50.0}, {0.01, -0.002}, 0.0});
    std::vector<std::string> rows;
    std::vector<std::vector<double>> net;
    for (double a : {0.01, 0.002}) {
        std::vector<double> n;
        // The Bessel argument is rounded to single precision to match the code under test; a
        // double argument would shift the last digits. For a = 0.01 at nu = 10, x = 0.6283 and
        // |J0| = 0.9037, which gives a net value of 0.7230.
        for (std::size_t i = 0; i < 3; ++i)
            n.push_back(std::fabs(bessj0(static_cast<float>(2.0 * std::numbers::pi * r.m.nu[i] * a))) * r.m.mnom[i]);
        net.push_back(n);
    }
    const double anom = mtf_simpson3(10.0, 1.0, 0.8, 0.5);
    EXPECT_TRUE(mtf_block(r.report(), {
                                      "",
                                      "",
                                      "  Results of Harmonic Jitter MTF calculation: ",
                                      "     Based on sensor integration time (sec) = 0.0000000",
                                      "     and vector sum of image mtion =LI-TV",
                                      "     SR-Factor = Strehl Ratio Factor(multiplier)",
                                      "",
                                      "     Freq#    Freq(Hz)      LI-TV       SR-Factor",
                                      fmt("(2X,I8,1P,3E13.4)", {1, 5.0, 0.01, mtf_simpson3(10.0, net[0][0], net[0][1], net[0][2]) / anom}),
                                      fmt("(2X,I8,1P,3E13.4)", {2, 50.0, 0.002, mtf_simpson3(10.0, net[1][0], net[1][1], net[1][2]) / anom}),
                                  }));
    EXPECT_NE(r.report().find("         1   5.0000E+00   1.0000E-02"), std::string::npos);
    // Six header lines, then the forcing frequencies, led by two zero cells that stand over the
    // spatial frequency and nominal columns. In the row for nu = 0 the argument is 0 and J0 is 1,
    // so the net values equal the nominal 1.
    std::vector<std::string> want = {"$ " + padto("JITTER MTF DECK", 80),
                                     "$ MTF output from Harmonic analysis",
                                     "$ Row 1  = Forcing freq (Hz)",
                                     "$ Col 1  = Line/freq in cyles/mm      ",
                                     "$ Col 2  = Nominal MTF",
                                     "$ Col 3+ = Net MTF modified by jitter",
                                     "  0.0000E+00,  0.0000E+00,  5.0000E+00,  5.0000E+01,",
                                     "  0.0000E+00,  1.0000E+00,  1.0000E+00,  1.0000E+00,"};
    for (std::size_t i = 1; i < 3; ++i)
        want.push_back(fmt("(1P,4(E12.4,','))", {r.m.nu[i], r.m.mnom[i], net[0][i], net[1][i]}));
    EXPECT_EQ(linesof(r.file("job_harm_mtf.csv")), want);
}

TEST(LosHarmMtf, ExposureAveragePerForcingFrequency)
{
    // T = 0.01 s: p = 0.01 at 1 Hz (short exposure), 0.5 at 50 Hz (half cycle: |J0|), 0 at
    // 0 Hz (no motion within the exposure), 5.0 at 500 Hz (series), just above 5 (|J0|).
    MtfRun r({0.0, 10.0, 20.0}, {1.0, 1.0, 1.0});
    // Halving nu halves x, so the point at nu = 10 sees x = 10. The nominal curve is 1, which
    // makes each net value the jitter MTF itself.
    const double a = 20.0 / (2.0 * std::numbers::pi * 20.0);  // x = 20 at nu = 20
    mtf_runharm(r, {{1.0, 50.0, 0.0, 500.0, 500.00001}, {a, a, a, a, a}, 0.01});
    EXPECT_EQ(linesof(r.file("job_harm_mtf.csv")).size(), 10u);
    const double x20 = static_cast<float>(2.0 * std::numbers::pi * 20.0 * a);
    const double j0 = std::fabs(bessj0(x20));
    ASSERT_EQ(r.m.hnet.size(), 15u);
    // The net values are stored one forcing frequency after another, three spatial points each;
    // offset 2 picks nu = 20.
    auto net20 = [&](std::size_t k) { return r.m.hnet[k * 3 + 2]; };
    // Over so short an exposure sin t is close to t, so the average is about sin(0.6283) / 0.6283
    // = 0.9355, while |J0(20)| is just 0.167.
    EXPECT_NEAR(net20(0), 0.9355, 5e-5);
    EXPECT_NEAR(net20(1), j0, 1e-7);
    EXPECT_EQ(net20(2), 1.0);
    EXPECT_EQ(r.m.hnet[2 * 3 + 1], 1.0);
    // At p = 5.0 the series runs (its value differs from |J0| only by the rounding of pi
    // in single precision); just above 5.0 it does not.
    EXPECT_NE(net20(3), j0);
    EXPECT_NEAR(net20(3), j0, 1e-7);
    // Here p = 5.0000001, closer to 5 than single precision can tell apart, so the limit has to be
    // compared in double. Past it the value is |J0| itself, hence the exact comparison.
    EXPECT_EQ(net20(4), j0);
}

// Print level 4 adds one trace line per spatial frequency ahead of the result row. Zero amplitude
// makes x = 0 at all three points, so the lines are identical, with p = 5 Hz * 0.01 s = 0.05.
TEST(LosHarmMtf, DebugTraceBeforeTheRow)
{
    MtfRun r;
    r.ctx.outopts.diagprt = 4;
    mtf_runharm(r, {{5.0}, {0.0}, 0.01});
    const std::string rep = r.report();
    EXPECT_TRUE(mtf_block(rep, {
                               "          p= 5.000E-02 x= 0.000E+00 b0= 1.000E+00 mtf= 1.000E+00",
                               "          p= 5.000E-02 x= 0.000E+00 b0= 1.000E+00 mtf= 1.000E+00",
                               "          p= 5.000E-02 x= 0.000E+00 b0= 1.000E+00 mtf= 1.000E+00",
                               "         1   5.0000E+00   0.0000E+00   1.0000E+00",
                           }));
    EXPECT_NE(rep.find("Based on sensor integration time (sec) = 0.0100000"), std::string::npos);
    // The same run at the default print level must leave the trace out.
    MtfRun quiet;
    mtf_runharm(quiet, {{5.0}, {0.0}, 0.01});
    EXPECT_EQ(quiet.report().find(" p="), std::string::npos);
}

TEST(LosHarmMtf, TableShapes)
{
    {
        MtfRun r({10.0}, {0.7});
        mtf_runharm(r, {{5.0, 6.0}, {0.0, 0.0}, 0.0});
        const auto lines = linesof(r.file("job_harm_mtf.csv"));
        // Six header lines, the frequency row and one row for the single spatial point.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[6], "  0.0000E+00,  0.0000E+00,  5.0000E+00,  6.0000E+00,");
        EXPECT_EQ(lines[7], "  1.0000E+01,  7.0000E-01,  7.0000E-01,  7.0000E-01,");
        // The newline ties the match to the last column, since the amplitude column of these rows
        // is zero too.
        EXPECT_NE(r.report().find("   0.0000E+00\n"), std::string::npos);  // SR 0 for one point
    }
    {
        // 499 forcing frequencies: every row is one line of 501 values.
        MtfRun r;
        MtfHarmCase h;
        for (int k = 1; k <= 499; ++k) {
            h.f.push_back(k);
            h.a.push_back(1e-3);
        }
        mtf_runharm(r, h);
        const auto lines = linesof(r.file("job_harm_mtf.csv"));
        ASSERT_EQ(lines.size(), 6u + 4u);
        for (std::size_t i = 6; i < lines.size(); ++i) {
            // 499 net columns plus the two leading ones make 501 cells of 13 characters, twelve
            // for the number and one for its comma. A row broken over several lines would fail
            // here and in the line count above.
            EXPECT_EQ(occurrences(lines[i], ","), 501u) << i;
            EXPECT_EQ(lines[i].size(), 501u * 13u) << i;
        }
        EXPECT_EQ(lines[6].substr(lines[6].size() - 13), "  4.9900E+02,");
    }
    {
        // Units OPT with optics unit mm: both files name mm after "cyles/".
        MtfRun r;
        r.ctx.sysopt.mtfunit = MtfUnit::Opt;
        r.ctx.runcontrol.lenunit = LenUnit::In;
        r.ctx.unitnames = {"in", "mm"};
        r.ctx.optunitfactor = 25.4;
        mtf_runharm(r, {{5.0}, {1e-3}, 0.0});
        EXPECT_EQ(linesof(r.file("job_harm_mtf.csv"))[3], "$ Col 1  = Line/freq in cyles/mm      ");
        // A second mtfinput on the same run switches from the harmonic to the random calculation,
        // so both files come from the same unit settings. The harmonic header prints the padded
        // unit name, the random one the two-character abbreviation.
        mtfinput(r.ctx, r.m, false, {});
        randmtf(r.ctx, r.m, 1e-3);
        EXPECT_EQ(linesof(r.file("job_rand_mtf.csv"))[3], "$ Col 1  = Line/freq in cyles/mm");
        // 1e-3 in times 25.4 is 2.54e-2 mm.
        EXPECT_NE(r.report().find("Based on (N-sigma) LI-TV = 2.5400E-02 MTF units"), std::string::npos);
    }
}

TEST(LosHarmMtf, RerunReplacesTheFile)
{
    MtfRun r;
    {
        // The inner scope closes this stream before the run writes the same path. With 50 old
        // lines, longer than the new table, leftover text would show in the count: a fresh file
        // has 6 + 1 + 3 = 10 lines.
        std::ofstream old(r.path("job_harm_mtf.csv"));
        for (int i = 0; i < 50; ++i) old << "an older and longer file line " << i << "\n";
    }
    mtf_runharm(r, {{5.0}, {0.0}, 0.0});
    EXPECT_EQ(linesof(r.file("job_harm_mtf.csv")).size(), 10u);
}

}  // namespace
}  // namespace marvex
