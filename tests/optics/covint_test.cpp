// CODE V interferogram files of fitted polynomials on runs built in memory: the standard
// Zernike and Fringe lists, ZRN1 renormalisation, refused families, signs, the BIRE scaling
// to nm/cm, file names, the sequence-file commands, the header and coefficient layout read
// back through a reader of the interferogram format, the check file, the guards and the
// record lengths.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "covintfixture.hpp"
#include "optics/covint.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// 6.328e-4 mm is the 0.6328 microns and 632.8 nm of the header lines. Times 1e7 it is the factor
// 6328 that turns birefringence coefficients into nm/cm.
constexpr double kCovIntLambda = 6.328e-4;  // mm: 632.8 nm

// Holds everything one covint call needs. A test adjusts ctx and call, builds the terms with
// fitwith, then calls run, and reads the results from the returned sequence-file lines, intfile,
// warnings or check. call keeps pointers to names, frame and tab of this same object, so a copied
// CovIntRun would still point into the one it was copied from.
struct CovIntRun : testing::OpticsRun {
    TermTab tab;
    std::vector<double> coef;
    CovIntCall call;
    CovNameNotes names;
    std::vector<CaseLine> caselines;
    OpticsFrame frame;

    // The defaults describe surface data on slot 1 with sign +1. The offsets 1.5 and -2.0 come
    // back as the INX and INY values in HeaderLinesAndCommands, so the two places must change
    // together.
    CovIntRun()
    {
        ctx.runcontrol.lenunit = LenUnit::Mm;  // MM
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.solreals.wavelength = kCovIntLambda;
        ctx.surftab.offx[1] = 1.5;
        ctx.surftab.offy[1] = -2.0;
        ctx.surftab.sign[1] = 1;
        ctx.titles.count = 1;
        ctx.titles.line.set(1, padto("Primary mirror deck", kTitleLen));
        call.slot = 1;
        call.fitslot = 1;
        call.wavelength = kCovIntLambda;
        call.names = &names;
    }
    // Call it before run, which hands tab and coef to the writer. The radius 20.0 is the value the
    // INR lines are expected to show.
    void fitwith(int type, int n, int m, const std::function<double(const TermRow&, int)>& value)
    {
        tab = fit(1, type, n, m, 20.0);
        // Each table row has two neighbouring coefficients: part 0 (cosine) at 2*j and part 1
        // (sine) at 2*j+1, so row 3 fills entries 6 and 7. Rows with m = 0 get a part 1 value too,
        // which the expected lists never contain.
        coef.assign(static_cast<std::size_t>(2 * tab.nzc), 0.0);
        for (int j = 0; j < tab.nzc; ++j)
            for (int part = 0; part <= 1; ++part)
                coef[static_cast<std::size_t>(2 * j + part)] = value(tab.rows[static_cast<std::size_t>(j)], part);
    }
    // Can be called again on the same object: the returned lines then include those of the earlier
    // calls, which OtherFamiliesAreRefused relies on when it counts two copies of a comment.
    Lines run(int lc = 1, int kind = 1)
    {
        // The frame is rebuilt on each call from a span over caselines, so a test fills caselines
        // before it calls run.
        frame = testing::intframe(caselines);
        call.frame = &frame;
        call.lc = lc;
        call.kind = static_cast<OptFileKind>(kind);
        call.terms = &tab;
        call.coef = coef;
        covint(ctx, call);
        const Lines l = macro();
        testing::expectattachsyntax(l, "covint");
        return l;
    }
    std::string path(const std::string& leaf) const { return dir.file(leaf); }
    // A layout error is reported with the leaf name but does not end the test, so tests that index
    // many values assert the count first.
    testing::CovIntFile intfile(const std::string& leaf) const
    {
        const testing::CovIntFile f = testing::readintfile(lines(path(leaf)));
        EXPECT_TRUE(f.ok) << leaf;
        return f;
    }
    // The search is recursive, so a file put into a subdirectory, as the Monte Carlo trials are,
    // would be counted as well.
    int intcount() const
    {
        int n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path)) n += e.path().extension() == ".int";
        return n;
    }
};

// A distinct value for each (n, m, part).
double covintvalue(const TermRow& t, int part)
{
    // For n=2, m=2, part=1 this gives 3e-3 + 2e-5 + 1e-7 = 3.0201e-3. Two terms that change places
    // differ by at least 1e-7, far above the tolerances of 1e-16 to 1e-12, so a wrong order cannot
    // pass unnoticed.
    return 1e-3 * (1 + t.n) + 1e-5 * t.m + 1e-7 * part;
}

// The same formula as covintvalue, but on plain numbers, so that an expected value needs no table
// row. The two must stay equal term by term.
double covintexpect(int n, int m, int part) { return 1e-3 * (1 + n) + 1e-5 * m + 1e-7 * part; }

// Looks through the "!" lines before the title line, not through the whole file.
bool hascomment(const testing::CovIntFile& f, const std::string& line)
{
    return testing::contains(f.comments, line);
}

// The standard list: per order n the cosine parts for m falling, then the sine parts for m
// rising; the fit's order sets its length, so an order above the table's gives zeros.
TEST(CovInt, StandardZernikeListOrderAndLength)
{
    CovIntRun t;
    t.fitwith(10, 2, 2, covintvalue);
    t.run();
    const testing::CovIntFile f = t.intfile("job_sur_zrn_s005_c001.int");
    ASSERT_EQ(f.count, 6);
    // Order n contributes n+1 entries, so order 2 ends the list at 1+2+3 = 6. Its own three are
    // the cosines for m=2 and m=0, then the sine for m=2.
    const std::vector<std::tuple<int, int, int>> order = {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 2, 0}, {2, 0, 0}, {2, 2, 1}};
    for (std::size_t k = 0; k < order.size(); ++k) {
        auto [n, m, part] = order[k];
        EXPECT_NEAR(f.values[k], covintexpect(n, m, part), 1e-16) << k;
    }
    EXPECT_EQ(f.family, "ZRN");
    EXPECT_EQ(f.data, "SUR");
    EXPECT_EQ(f.emptyafter, 1);  // six values: two full lines

    CovIntRun four;
    four.fitwith(10, 3, 3, covintvalue);
    // Raised after the table was built to order 3, so the table has no row of order 4 while the
    // list length follows the 4: 1+2+3+4+5 = 15 entries.
    four.ctx.fitopts.maxn[1] = 4;
    four.run();
    const testing::CovIntFile g = four.intfile("job_sur_zrn_s005_c001.int");
    ASSERT_EQ(g.count, 15);
    // Orders 0 to 3 take the first ten entries, so indices 10 to 14 are the five of order 4. They
    // must be exact zeros, hence no tolerance.
    for (int k = 10; k < 15; ++k) EXPECT_EQ(g.values[static_cast<std::size_t>(k)], 0.0) << k;
    // Order 3 fills indices 6 to 9 as cosine m=3, cosine m=1, sine m=1, sine m=3, so the last one
    // is (3,3,1) = 4.0301e-3.
    EXPECT_NEAR(g.values[9], covintexpect(3, 3, 1), 1e-16);
    EXPECT_EQ(g.emptyafter, 1);
}

// The expected factors follow sqrt(n+1) for m=0 and sqrt(2(n+1)) otherwise: 1 for (0,0), 2 for
// (1,1), sqrt(3) for (2,0) and sqrt(6) for (2,2).
TEST(CovInt, Zrn1IsRenormalisedAndWarnedForCaseOne)
{
    CovIntRun t;
    t.fitwith(11, 2, 2, covintvalue);
    t.run(1);
    t.run(2);
    // Both cases must carry the renormalised values and the comment in their own file, although
    // the warning below is expected once for the two calls together.
    for (int lc : {1, 2}) {
        const testing::CovIntFile f = t.intfile("job_sur_zrn_s005_c00" + std::to_string(lc) + ".int");
        ASSERT_EQ(f.count, 6);
        EXPECT_EQ(f.family, "ZRN");
        EXPECT_TRUE(hascomment(f, "! ZRN1 coefficients renormalized to ZRN coefficients"));
        EXPECT_NEAR(f.values[0], covintexpect(0, 0, 0), 1e-16);
        EXPECT_NEAR(f.values[2], covintexpect(1, 1, 1) * 2.0, 1e-15);
        EXPECT_NEAR(f.values[4], covintexpect(2, 0, 0) * std::sqrt(3.0), 1e-15);
        EXPECT_NEAR(f.values[5], covintexpect(2, 2, 1) * std::sqrt(6.0), 1e-15);
    }
    const Lines w = t.warnings();
    EXPECT_EQ(testing::countlines(w, "   ZRN1 poly renormalized to ZRN poly"), 1);
    EXPECT_EQ(testing::countlines(w, covtextint("   for SID=", 101)), 1);
}

TEST(CovInt, FringeListHas37EntriesInFringeNumbering)
{
    // Maps (n, m, part) to the position counted from 1. Terms with the same n+m stand together and
    // each group ends on a square: n+m=2 ends at 4, n+m=4 at 9, and n+m=6 at 16, the (6,0) term.
    const std::map<std::tuple<int, int, int>, int> fringe = {
        {{0, 0, 0}, 1},  {{1, 1, 0}, 2},  {{1, 1, 1}, 3},  {{2, 0, 0}, 4},  {{2, 2, 0}, 5},  {{2, 2, 1}, 6},
        {{3, 1, 0}, 7},  {{3, 1, 1}, 8},  {{4, 0, 0}, 9},  {{3, 3, 0}, 10}, {{3, 3, 1}, 11}, {{4, 2, 0}, 12},
        {{4, 2, 1}, 13}, {{5, 1, 0}, 14}, {{5, 1, 1}, 15}, {{6, 0, 0}, 16}};
    CovIntRun t;
    t.fitwith(12, 6, 3, covintvalue);
    t.run(7);
    const testing::CovIntFile f = t.intfile("job_sur_zfr_s005_c007.int");
    ASSERT_EQ(f.count, 37);
    EXPECT_EQ(f.family, "ZFR");
    // Fringe numbers start at 1 and the values at index 0, hence k-1: number 12, the cosine of
    // (4,2), is values[11].
    for (const auto& [nmp, k] : fringe) {
        auto [n, m, part] = nmp;
        EXPECT_NEAR(f.values[static_cast<std::size_t>(k - 1)], covintexpect(n, m, part), 1e-16) << k;
    }
    // The fit stops at number 16, but the list keeps its full length, with exact zeros for 17 to
    // 37.
    for (int k = 17; k <= 37; ++k) EXPECT_EQ(f.values[static_cast<std::size_t>(k - 1)], 0.0) << k;
    EXPECT_EQ(f.emptyafter, 0);  // 37 values: the last line holds one
}

TEST(CovInt, OtherFamiliesAreRefused)
{
    // zfr1 marks the type for which the warning also advises a change to ZFR; the other two must
    // not get that line.
    struct Refusal {
        int type, n, m;
        bool zfr1;
    };
    // Each type runs for two cases on one object. The warnings are expected once, while the
    // sequence file gets its comments from both calls.
    for (const Refusal& r : {Refusal{13, 6, 3, true}, Refusal{40, 3, 3, false}, Refusal{30, 6, 0, false}}) {
        CovIntRun t;
        t.fitwith(r.type, r.n, r.m, covintvalue);
        t.run(1);
        const Lines l = t.run(2);
        EXPECT_EQ(t.intcount(), 0) << r.type;
        const Lines w = t.warnings();
        EXPECT_EQ(testing::countlines(w, " **Warning: CodeV - INT files only supported for ZRN and ZFR polynomial types"), 1);
        EXPECT_EQ(testing::countlines(w, "   Change ZFR1 to ZFR and rerun"), r.zfr1 ? 1 : 0) << r.type;
        EXPECT_EQ(testing::countlines(w, covtextint("   NO INT written for SID=", 101)), 1);
        EXPECT_EQ(testing::countlines(w, "   Alternative: use HitMap"), 1);
        // Every call puts them into the sequence file, as comments.
        EXPECT_EQ(testing::countlines(l, "!   Alternative: use HitMap"), 2) << r.type;
        // No command may refer to a file that was not written, so every line must be a comment. An
        // empty line fails too, since s[0] is then the null character.
        for (const std::string& s : l) EXPECT_EQ(s[0], '!') << s;
    }
}

// The sign by which the coefficients are multiplied: the surface sign on surface data, 1 on
// path differences.
TEST(CovInt, SurfaceSignOnSurfaceDataOnly)
{
    // sign is the factor expected on the coefficients, and note tells whether the comment on the
    // bump direction must be present.
    struct SignCase {
        SolType sol;
        int kind;
        const char* leaf;
        double sign;
        bool note;
    };
    // The surface sign is -1 in both cases. The (1,1) cosine is 2.01e-3, so surface data must show
    // -2.01e-3 and path differences +2.01e-3.
    const SignCase cases[] = {{SolType::Fit, 1, "job_sur_zrn_s005_c001.int", -1.0, true},
                              {SolType::Dnds, 11, "job_opd_zrn_s005_c001.int", 1.0, false}};
    for (const SignCase& c : cases) {
        CovIntRun t;
        t.ctx.runcontrol.soltype = c.sol;
        t.ctx.surftab.sign[1] = -1;
        t.fitwith(10, 2, 2, covintvalue);
        t.run(1, c.kind);
        const testing::CovIntFile f = t.intfile(c.leaf);
        EXPECT_NEAR(f.values[1], c.sign * covintexpect(1, 1, 0), 1e-16) << c.leaf;
        EXPECT_EQ(hascomment(f, "! Note: Polynomials defined so +bump is in -Z"), c.note) << c.leaf;
        EXPECT_EQ(hascomment(f, "! Loadcase=   1    Surface Sign=-1"), c.kind == 1) << c.leaf;
        EXPECT_EQ(f.data, c.kind == 1 ? "SUR" : "WFR");
    }
}

// The coefficients are scaled to physical units, so the header carries no WVL keyword and the
// wavelength appears as a comment. With the factor 6328 the first value 1e-3 becomes 6.328.
TEST(CovInt, BirefringenceInNanometresPerCentimetre)
{
    CovIntRun t;
    t.ctx.runcontrol.soltype = SolType::Bire;
    t.fitwith(10, 2, 2, covintvalue);
    t.run(3, 11);
    const testing::CovIntFile f = t.intfile("job_bir_zrn_s005_c003.int");
    EXPECT_EQ(f.header, "ZRN    6 BIR SSZ 1.0 ");
    EXPECT_FALSE(f.haswvl);
    EXPECT_TRUE(hascomment(f, "! BIR wavefront units=nm/cm"));
    EXPECT_TRUE(hascomment(f, "! Wavelength=  632.800 nm"));
    EXPECT_NEAR(f.values[0], covintexpect(0, 0, 0) * 6328.0, 1e-12);
    EXPECT_NEAR(f.values[5], covintexpect(2, 2, 1) * 6328.0, 1e-12);
}

TEST(CovInt, HeaderLinesAndCommands)
{
    CovIntRun t;
    // The second member is the case a line belongs to, with 0 for every case. Case 7 is run, so
    // the lines of cases 1 and 2 must be left out and " All cases" stays.
    t.caselines = {{padto(" Case 1: thermal soak", 80), 1}, {padto(" Case 2: gravity", 80), 2}, {padto(" All cases", 80), 0}};
    t.fitwith(10, 2, 2, covintvalue);
    const Lines l = t.run(7);
    const std::string file = t.path("job_sur_zrn_s005_c007.int");
    const Lines want = {"!",
                        "INT S005 L'DIS' '" + file + "'",
                        "INR S005 L'DIS' " + covvalue(20.0),
                        "INX S005 L'DIS' " + covvalue(1.5),
                        "INY S005 L'DIS' " + covvalue(-2.0)};
    // Compares the complete sequence file, so an extra or reordered line fails as well. INT has to
    // come first, followed by the radius and the two offsets.
    EXPECT_EQ(l, want);
    const testing::CovIntFile f = t.intfile("job_sur_zrn_s005_c007.int");
    const std::string dash = "! " + std::string(78, '-');
    const Lines head = {"! Primary mirror deck",
                        stampline(t.frame),
                        dash,
                        "! Poly coeff expressed in waves at  6.32800E-01 microns",
                        "! Normalization radius expressed in optics units=mm",
                        dash,
                        "! All cases",
                        dash,
                        "! Loadcase=   7    Surface Sign= 1",
                        "! Optic # =   5    Optic Label=M1              ",
                        "! ZRN     Polynomial Coefficients",
                        "! INR S005 " + covvalue(20.0),
                        "! INX S005 " + covvalue(1.5),
                        "! INY S005 " + covvalue(-2.0)};
    EXPECT_EQ(f.comments, head);
    EXPECT_EQ(f.title, "S005 C007");
    EXPECT_EQ(f.header, "ZRN    6 SUR SSZ 1.0 WVL   6.32800E-01");
    EXPECT_NEAR(f.wvl, 0.6328, 1e-12);
    ASSERT_GE(f.lines.size(), 3u);
    // Three coefficients per line, 23 columns each after one blank.
    EXPECT_EQ(f.lines[f.lines.size() - 3].size(), 70u);
    // Six coefficients give two full lines and one empty line at the end, so the first coefficient
    // line is the third from last. Its length is 1 + 3*23 = 70.
    EXPECT_EQ(f.lines[f.lines.size() - 3], " " + fmt_e(covintexpect(0, 0, 0), 23, 14, 0, 1) +
                                               fmt_e(covintexpect(1, 1, 0), 23, 14, 0, 1) +
                                               fmt_e(covintexpect(1, 1, 1), 23, 14, 0, 1));
}

// One run and the names it must lead to: leaf is the file name, ref and label are the surface and
// data references in the commands.
struct CovIntNameCase {
    const char* what;
    SolType sol;
    // evlwvl is the number of wavelengths in the run and wvl the index given to the call. Index 2
    // of 3 on the DNDT run gives the _w02 in the file name.
    int type, kind, lc, wvl, evlwvl;
    const char* name;  // optics surface name ("" none)
    int covfnam, diffractive;
    const char* leaf;
    const char* ref;
    const char* label;
};

TEST(CovInt, FileNamesAndReferences)
{
    const CovIntNameCase cases[] = {
        {"surface data", SolType::Fit, 10, 1, 7, 0, 1, "", 0, 0, "job_sur_zrn_s005_c007.int", "S005", "L'DIS'"},
        {"named, COVFNAM YES", SolType::Fit, 10, 1, 7, 0, 1, "PM", 1, 0, "job_sur_zrn_sPM_c007.int", "S'PM'", "L'DIS'"},
        {"named, COVFNAM NO", SolType::Fit, 10, 1, 7, 0, 1, "PM", 0, 0, "job_sur_zrn_s012_c007.int", "S'PM'", "L'DIS'"},
        {"DNDT, second of three wavelengths", SolType::Dndt, 12, 11, 7, 2, 3, "", 0, 0, "job_opd_zfr_s005_c007_w02.int",
         "S005", "L'TOP'"},
        {"DNDE", SolType::Dnde, 10, 11, 7, 0, 1, "", 0, 0, "job_opd_zrn_s005_c007.int", "S005", "L'EOP'"},
        {"AERO", SolType::Aero, 10, 12, 7, 0, 1, "", 0, 0, "job_opd_zrn_s005_c007.int", "S005", "L'AOP'"},
        {"BIRE", SolType::Bire, 10, 11, 7, 0, 1, "", 0, 0, "job_bir_zrn_s005_c007.int", "S005", "L'BIR'"},
        {"diffractive", SolType::Fit, 10, 21, 7, 0, 1, "", 0, 1, "job_dif_zrn_s005_c007.int", "S005", "L'DIF'"},
        {"case above 999", SolType::Fit, 10, 1, 1234, 0, 1, "", 0, 0, "job_sur_zrn_s005_c1234.int", "S005", "L'DIS'"},
    };
    for (const CovIntNameCase& c : cases) {
        CovIntRun t;
        t.ctx.runcontrol.soltype = c.sol;
        t.ctx.cardcounts.evlwvl = c.evlwvl;
        // This parameter is COVFNAM: with 1 the file name takes the surface name (sPM), with 0 the
        // number (s012). The commands say S'PM' in both cases.
        t.ctx.iparam[56] = c.covfnam;
        if (*c.name != '\0') {
            // Only named cases set id to 12; the others keep the fixture's surface, which shows as
            // s005. The name and its length are stored apart and must be set together.
            t.ctx.surftab.id[1] = 12;
            t.ctx.surftab.longname.set(1, c.name);
            t.ctx.surftab.longnamelen[1] = static_cast<int>(std::string(c.name).size());
        }
        t.call.wvl = c.wvl;
        t.call.diffractive = c.diffractive;
        // Type 12 is fitted to n=6, m=3 and the type 10 cases to n=2, m=2. The names checked here
        // do not depend on the order.
        t.fitwith(c.type, c.type == 12 ? 6 : 2, c.type == 12 ? 3 : 2, covintvalue);
        const Lines l = t.run(c.lc, c.kind);
        // A comment line, then INT, INR, INX and INY. The checks below index into these lines, so
        // a wrong count has to end the test here.
        ASSERT_EQ(l.size(), 5u) << c.what;
        EXPECT_EQ(l[1], "INT " + std::string(c.ref) + " " + c.label + " '" + t.path(c.leaf) + "'") << c.what;
        // Four characters for "INR ", the reference, and eight for the label with a blank on each
        // side: 16 characters for S005. The value behind them is left to HeaderLinesAndCommands.
        EXPECT_EQ(l[2].substr(0, 4 + std::string(c.ref).size() + 8), "INR " + std::string(c.ref) + " " + c.label + " ")
            << c.what;
        const testing::CovIntFile f = t.intfile(c.leaf);
        EXPECT_EQ(f.title, c.diffractive == 1 ? std::string("Diffractive DOPD")
                                              : std::string(c.ref) + " C" + numfield(c.lc, 3))
            << c.what;
    }
}

TEST(CovInt, SystemWavefrontAndTrialFiles)
{
    CovIntRun sys;
    sys.ctx.paramcopy.syswfe = 1;
    sys.fitwith(10, 2, 2, covintvalue);
    // fitwith fills the fit options of slot 1, while this call reads entry 5, so the type and
    // order have to be entered there by hand.
    sys.ctx.fitopts.fittype[5] = 10;
    sys.ctx.fitopts.maxn[5] = 2;
    sys.call.fitslot = 5;  // the entry after the four slots
    sys.run(2);
    sys.intfile("job_sys_zrn_s005_c002.int");

    CovIntRun mc;
    // The trial file goes into this directory, so the test creates it before the run.
    std::filesystem::create_directories(mc.path("job_montedir"));
    mc.ctx.surftab.longname.set(1, "PM");
    mc.ctx.surftab.longnamelen[1] = 2;
    mc.fitwith(10, 2, 2, covintvalue);
    // For kind 3 the first argument is the trial number, written with six digits in the file name
    // and in the title: 42 becomes mc000042.
    const Lines l = mc.run(42, 3);
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[1], "INT S'PM' L'DIS' '" + mc.path("job_montedir") + "\\job_s101_mc000042.int'");
    const testing::CovIntFile f = mc.intfile("job_montedir/job_s101_mc000042.int");
    EXPECT_EQ(f.title, "S'PM' MC000042 MonteCarlo");
    EXPECT_TRUE(hascomment(f, "! MonteCarlo step=      42    Surface Sign= 1"));
}

// A name line that cannot be part of a file name: the number stands, one warning.
TEST(CovInt, NameLineUnfitForAFileName)
{
    // The slash would act as a directory separator in the path. Both files fall back to s101, and
    // the second call must not repeat the warning.
    CovIntRun t;
    t.ctx.iparam[56] = 1;
    t.ctx.surftab.longname.set(1, "PM/A");
    t.ctx.surftab.longnamelen[1] = 4;
    t.fitwith(10, 2, 2, covintvalue);
    t.run(1);
    t.run(2);
    t.intfile("job_sur_zrn_s101_c001.int");
    t.intfile("job_sur_zrn_s101_c002.int");
    EXPECT_EQ(testing::countlines(t.warnings(), " **Warning: CodeV - surface name cannot be part of a file name"), 1);
}

TEST(CovInt, CheckFileCopy)
{
    CovIntRun t;
    t.ctx.paramcopy.check = 1;
    t.fitwith(10, 3, 3, covintvalue);
    t.run(4);
    const Lines c = t.check();
    // An order 3 fit has ten coefficients. The first line holds six of 16 columns and a comma, 97
    // characters, and the second holds the other four in 64.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], "$ COVINT         1       4");
    EXPECT_EQ(c[1].size(), 6u * 16u + 1u);
    EXPECT_EQ(c[1].back(), ',');
    EXPECT_EQ(c[2].size(), 4u * 16u);
    EXPECT_EQ(c[1].substr(0, 16), fmt_e(covintexpect(0, 0, 0), 16, 8, 0, 1));
}

TEST(CovInt, NothingForOneNodeOrSubtractedOnlyOutput)
{
    for (int which : {0, 1}) {
        CovIntRun t;
        if (which == 0) t.ctx.model.nodcnt.perslot[1] = 1;
        else t.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
        // Type 13 would bring the refusal warnings, so an empty warning list shows that both
        // guards act before the family is looked at.
        t.fitwith(13, 6, 3, covintvalue);  // not even the refusal
        EXPECT_TRUE(t.run().empty());
        EXPECT_EQ(t.intcount(), 0);
        EXPECT_TRUE(t.warnings().empty());
    }
}

// Records stay within CODE V's 80 columns with no trailing blanks in the text fields; a
// title that fills its 80 columns keeps the 78 characters that fit after "! ".
TEST(CovInt, RecordLengthsAndTrimmedTextFields)
{
    // With "! " in front, 10 characters make a record of 12, 78 make exactly 80, and 80 are cut to
    // 78 so that the record stays at 80.
    for (std::size_t len : {10u, 78u, 80u}) {
        CovIntRun t;
        const std::string title(len, 'T');
        t.ctx.titles.line.set(1, padto(title, kTitleLen));
        // The line is padded to 80 and would reach 81 columns with its "!". Without the trailing
        // blanks it has 62, which is the text searched for below.
        t.caselines = {{padto(std::string(61, 'c'), 80), 0}};
        t.fitwith(10, 4, 4, covintvalue);
        t.run();
        const testing::CovIntFile f = t.intfile("job_sur_zrn_s005_c001.int");
        EXPECT_EQ(f.lines[0], "! " + title.substr(0, 78));
        EXPECT_TRUE(testing::contains(f.lines, "!" + std::string(61, 'c')));
        for (const std::string& line : f.lines) EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(f.lines[0].size(), std::min<std::size_t>(len + 2, 80));
    }
}

}  // namespace
}  // namespace marvex
