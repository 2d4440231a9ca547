// OSLO interferogram files: the standard Zernike and Fringe orders, the families without
// an interferogram form, the names by solution type, optic, case and wavelength, the
// header with its aperture lines, the birefringence units, and the channel left open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "optics/osloint.hpp"
#include "oslofixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// A distinct value per (n, m, part).
double osloint_value(const TermRow& t, int part)
{
    // With n=2, m=2, part=1 this gives 0.03 + 0.0002 + 0.000001 = 0.030201. Cosine and sine of one
    // term differ by 1e-6, far above the 1e-9 tolerance used below, so a swapped pair is noticed,
    // while six written digits still hold the value without rounding.
    return 1e-2 * (1 + t.n) + 1e-4 * t.m + 1e-6 * part;
}

// A run for one fitted surface: fitwith first, then run once per case, then the readers. The call
// keeps pointers to the members frame and tab, so an object must stay where it was built; a copy
// would still point into the original.
struct OsloIntRun : testing::OpticsRun {
    TermTab tab;
    std::vector<double> coef;
    OpticsFrame frame{"Kortelund, Inc.", " Marvex ", padto("Version = 26.1", 20), "16-Dec-2026", "21:13:45", {}};
    OsloIntCall call;
    OsloIntRun()
    {
        // In millimetres; the header lines expected below show it a thousand times larger, as
        // 6.33000E-01.
        ctx.solreals.wavelength = 6.33e-4;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.runcontrol.dispcomp = DispComp::Norm;
        call.frame = &frame;
    }
    // Fits slot 1, which the base fixture sets up as SID 101, optic number 5, label M1; hence s005
    // in the file names and 101 in the warning. The radius 20 comes back in the ITR header line.
    void fitwith(int type, int n, int m)
    {
        tab = fit(1, type, n, m, 20.0);
        coef.assign(static_cast<std::size_t>(2 * tab.nzc), 0.0);
        // Row j has its cosine at 2j and its sine at 2j+1. The sine place is filled for m = 0 as
        // well, so a writer that put it into the file would shift or change the values compared.
        for (int j = 0; j < tab.nzc; ++j)
            for (int part = 0; part <= 1; ++part)
                coef[static_cast<std::size_t>(2 * j + part)] = osloint_value(tab.rows[static_cast<std::size_t>(j)], part);
    }
    void run(int lc = 1)
    {
        // The coefficient list is handed over again on each run because fitwith resizes and
        // refills it.
        call.lc = lc;
        call.terms = &tab;
        call.coef = coef;
        osloint(ctx, call);
        // The channel stays open after the call, so the text has to be flushed before the test
        // reads the file from disk.
        ctx.io.flush(ctx.units.intfile);
    }
    bool exists(const std::string& leaf) const { return std::filesystem::exists(dir.file(leaf)); }
    Lines file(const std::string& leaf) const { return lines(dir.file(leaf)); }
    // The values of a file, its form checked.
    std::vector<double> values(const std::string& leaf) const { return testing::expectintform(file(leaf), leaf); }
};

double osloint_tv(int n, int m, int part) { return osloint_value(TermRow{.n = n, .m = m}, part); }

TEST(OsloInt, StandardOrderUpToOrderTwo)
{
    OsloIntRun t;
    t.fitwith(10, 2, 2);
    t.run();
    const Lines l = t.file("job_sur_zrn_s005_c001.int");
    ASSERT_GE(l.size(), 3u);
    // Counted from the end: header, one line of six values, and the empty line that follows a
    // count divisible by 6.
    EXPECT_EQ(l[l.size() - 3], "ZRN    6 SUR SSZ 1.0 WVL   6.33000E-01");
    EXPECT_EQ(l.back(), "");
    const std::vector<double> v = t.values("job_sur_zrn_s005_c001.int");
    const std::vector<double> want = {osloint_tv(0, 0, 0), osloint_tv(1, 1, 0), osloint_tv(1, 1, 1),
                                      osloint_tv(2, 2, 0), osloint_tv(2, 0, 0), osloint_tv(2, 2, 1)};
    ASSERT_EQ(v.size(), want.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-9) << i;
}

TEST(OsloInt, StandardOrderLeavesZerosWhereNoTermWasFitted)
{
    OsloIntRun t;
    // The fit stops at m = 2, yet the file covers the full triangle up to n = 4: 1+2+3+4+5 = 15
    // places.
    t.fitwith(10, 4, 2);
    t.run();
    const std::vector<double> v = t.values("job_sur_zrn_s005_c001.int");
    ASSERT_EQ(v.size(), 15u);
    // (3,3) cos and sin, (4,4) cos and sin stand at 6, 9, 10 and 14.
    for (std::size_t i : {6u, 9u, 10u, 14u}) EXPECT_EQ(v[i], 0.0) << i;
    // Within order n, which starts at place n(n+1)/2, cosines run from m = n downwards, then m =
    // 0, then sines upwards. For n = 4 the start is 10, so (4,0) stands at 10 + 2 = 12 and the
    // sine of (4,2) at 10 + 3 = 13.
    EXPECT_NEAR(v[7], osloint_tv(3, 1, 0), 1e-9);
    EXPECT_NEAR(v[12], osloint_tv(4, 0, 0), 1e-9);
    EXPECT_NEAR(v[13], osloint_tv(4, 2, 1), 1e-9);
}

TEST(OsloInt, FringeOrderOf16Terms)
{
    OsloIntRun t;
    t.fitwith(12, 6, 3);
    t.run();
    const Lines l = t.file("job_sur_zfr_s005_c001.int");
    ASSERT_GE(l.size(), 8u);
    // The header is followed by seven value lines, since 37 = 6 * 6 + 1, which puts it eighth from
    // the end.
    EXPECT_EQ(l[l.size() - 8].substr(0, 9), "ZFR   37 ");
    EXPECT_EQ(l.back().size(), 14u);  // a seventh line of one value, no empty line after it
    const std::vector<double> v = t.values("job_sur_zfr_s005_c001.int");
    ASSERT_EQ(v.size(), 37u);
    // The zero-based place is ((n+m)/2)^2 + (n-m), plus one for a sine. The sine of (3,3) gives 9
    // + 0 + 1 = 10, and (6,0) gives 9 + 6 = 15.
    EXPECT_NEAR(v[3], osloint_tv(2, 0, 0), 1e-9);   // Fringe 4
    EXPECT_NEAR(v[10], osloint_tv(3, 3, 1), 1e-9);  // Fringe 11
    EXPECT_NEAR(v[15], osloint_tv(6, 0, 0), 1e-9);  // Fringe 16
    for (std::size_t i = 16; i < 37; ++i) EXPECT_EQ(v[i], 0.0) << i;
}

TEST(OsloInt, FamiliesWithoutAnInterferogramAreWarnedAboutInCaseOne)
{
    for (int type : {11, 13, 30}) {
        OsloIntRun t;
        t.fitwith(type, 4, type == 30 ? 0 : 2);
        t.run(1);
        t.run(2);
        EXPECT_TRUE(std::filesystem::is_empty(t.dir.path) ||
                    !std::filesystem::exists(t.dir.file(type == 13 ? "job_sur_zfr_s005_c001.int" : "job_sur_zrn_s005_c001.int")));
        EXPECT_FALSE(t.exists("job_sur_zrn_s005_c002.int"));
        EXPECT_FALSE(t.exists("job_sur_zfr_s005_c002.int"));
        // The whole list is compared after both cases, so a second block from case 2 would fail
        // here.
        EXPECT_EQ(t.warnings(), (Lines{" ", " **Warning: Oslo - INT files only supported for ZRN and ZFR polynomial types",
                                       "   ZRN1, ZFR1, and other types NOT supported",
                                       "   NO INT written for SID=         101", "   Alternative: use HitMap"}))
            << type;
    }
    OsloIntRun s;  // SUBONLY: nothing at all
    s.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
    s.fitwith(11, 4, 2);
    s.run();
    EXPECT_TRUE(s.warnings().empty());
}

// The header: title lines, the stamp, the split separator, case and optic, the family,
// the solution line and the aperture lines with the optic number.
TEST(OsloInt, HeaderOfAWavefrontFile)
{
    OsloIntRun t;
    t.ctx.runcontrol.soltype = SolType::Dnde;
    t.ctx.titles.count = 1;
    t.ctx.titles.line.set(1, "PLATE TEST");
    t.ctx.surftab.offx[1] = 1.5;
    t.ctx.surftab.offy[1] = -2.0;
    t.fitwith(10, 2, 2);
    t.run(7);
    const Lines l = t.file("job_opd_zrn_s005_c007.int");
    // Thirteen lines up to the keyword header, then one line of six values and the empty line.
    ASSERT_EQ(l.size(), 13u + 2u);
    EXPECT_EQ(l[0], "! PLATE TEST");  // a record of at most 80 characters, trailing blanks trimmed
    EXPECT_EQ(l[1].substr(0, 17), "! Kortelund, Inc.");
    EXPECT_EQ(l[2], "! " + std::string(60, '-'));
    EXPECT_EQ(l[3], "! " + std::string(18, '-'));
    EXPECT_EQ(l[4], "! Loadcase=   7");
    EXPECT_EQ(l[5], "! Optic # =   5    Optic Label=M1              ");
    EXPECT_EQ(l[6], "! ZRN     Polynomial Coefficients");
    EXPECT_EQ(l[7], "! dn/de opd wavefront");
    EXPECT_EQ(l[8], "!  ITR (005  2.000000000000000E+01)");
    EXPECT_EQ(l[9], "!  ITX (005, 1.500000000000000E+00)");
    EXPECT_EQ(l[10], "!  ITY (005,-2.000000000000000E+00)");
    EXPECT_EQ(l[11], "S005 C007");
    EXPECT_EQ(l[12], "ZRN    6 WFR SSZ 1.0 WVL   6.33000E-01");
    t.values("job_opd_zrn_s005_c007.int");
}

TEST(OsloInt, BirefringenceInNanometresPerCentimetre)
{
    OsloIntRun t;
    t.ctx.runcontrol.soltype = SolType::Bire;
    t.fitwith(10, 2, 2);
    t.run();
    const Lines l = t.file("job_bir_zrn_s005_c001.int");
    EXPECT_NE(std::find(l.begin(), l.end(), "! BIR wavefront units=nm/cm"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "ZRN    6 BIR SSZ 1.0 "), l.end());
    const std::vector<double> v = t.values("job_bir_zrn_s005_c001.int");
    ASSERT_EQ(v.size(), 6u);
    // The factor is the wavelength 6.33e-4 mm times 1e7: 1e6 from millimetres to nanometres and 10
    // from per millimetre to per centimetre. The last value becomes 0.030201 * 6330 = 191.17233,
    // which six digits cut to 191.172, so the tolerance is relative.
    EXPECT_NEAR(v[0], osloint_tv(0, 0, 0) * 6330.0, 1e-5 * v[0]);  // six digits written
    EXPECT_NEAR(v[5], osloint_tv(2, 2, 1) * 6330.0, 1e-5 * v[5]);
}

// One row of the name table. The setup changes the run before the fit and the write; wvl is the
// wavelength number passed in the call, and leaf is the expected name without its folder.
struct OsloIntNameCase {
    const char* what;
    std::function<void(OsloIntRun&)> setup;
    int type, lc, wvl;
    const char* leaf;
};

TEST(OsloInt, FileNames)
{
    const OsloIntNameCase cases[] = {
        {"DNDT with two wavelengths, second pass",
         [](OsloIntRun& t) {
             t.ctx.runcontrol.soltype = SolType::Dndt;
             t.ctx.cardcounts.evlwvl = 2;
             t.ctx.surftab.opticid[1] = 4;
         },
         12, 1, 2, "plate_opd_zfr_s004_c001_w02.int"},
        {"DNDT with one wavelength", [](OsloIntRun& t) { t.ctx.runcontrol.soltype = SolType::Dndt; }, 10, 3, 1,
         "plate_opd_zrn_s005_c003.int"},
        {"DNDS", [](OsloIntRun& t) { t.ctx.runcontrol.soltype = SolType::Dnds; }, 10, 1, 0, "plate_opd_zrn_s005_c001.int"},
        {"AERO", [](OsloIntRun& t) { t.ctx.runcontrol.soltype = SolType::Aero; }, 10, 1, 0, "plate_opd_zrn_s005_c001.int"},
        {"RACK is surface data", [](OsloIntRun& t) { t.ctx.runcontrol.soltype = SolType::Rack; }, 10, 1, 0,
         "plate_sur_zrn_s005_c001.int"},
        {"optic and case numbers that need more digits", [](OsloIntRun& t) { t.ctx.surftab.opticid[1] = 1234; }, 12, 1000,
         0, "plate_sur_zfr_s1234_c1000.int"},
        {"wavelength 100", [](OsloIntRun& t) {
             // The count of 120 makes the wavelength part appear in the name; the row with wvl 1
             // and no count set expects none. Two digits are the minimum width, as in w02, and 100
             // takes three.
             t.ctx.runcontrol.soltype = SolType::Dndt;
             t.ctx.cardcounts.evlwvl = 120;
         },
         10, 2, 100, "plate_opd_zrn_s005_c002_w100.int"},
    };
    for (const OsloIntNameCase& c : cases) {
        OsloIntRun t;
        // The job name carries the folder path, so the files land in the temporary folder and
        // their names begin with plate.
        t.ctx.jobname = padto(t.dir.file("plate"), kFileLen);
        c.setup(t);
        t.fitwith(c.type, 6, 3);
        t.call.wvl = c.wvl;
        t.run(c.lc);
        EXPECT_TRUE(t.exists(c.leaf)) << c.what;
        // The expectation above does not stop the test, so a missing file is skipped here instead
        // of being read.
        if (t.exists(c.leaf)) {
            const Lines l = t.file(c.leaf);
            // The row is picked by its description text; rewording that row without this literal
            // would silently drop the SUR header check.
            const std::string sol = c.what == std::string("RACK is surface data") ? " SUR SSZ 1.0 WVL " : "";
            if (!sol.empty()) {
                EXPECT_NE(std::find_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(sol) != std::string::npos; }),
                          l.end());
            }
            t.values(c.leaf);
        }
    }
}

// Each call closes the previous file; the last stays open until the end of the job.
TEST(OsloInt, ChannelHoldsTheLastFile)
{
    OsloIntRun t;
    t.fitwith(10, 2, 2);
    t.run(1);
    t.run(2);
    EXPECT_TRUE(t.ctx.io.isopen(t.ctx.units.intfile));
    // The first file is read only after the second call, and the count check in its form shows
    // that it was left complete.
    t.values("job_sur_zrn_s005_c001.int");
    t.values("job_sur_zrn_s005_c002.int");
}

}  // namespace
}  // namespace marvex
