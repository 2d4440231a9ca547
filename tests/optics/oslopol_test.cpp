// OSLO polynomial writer: the capability table with its warning blocks in both files, the
// notices and merges, the families without an OSLO form, and the Fringe, asphere and XY
// writers checked line for line and by evaluating the written coefficients, the Fringe
// ones with the Fringe Zernike terms written here from their definition.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "optics/oslopol.hpp"
#include "oslofixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

constexpr double kOslopolLambda = 5e-4;  // analysis wavelength, mm: a wave is 5e-4 mm

// Each test builds its own instance, so the settings and output files of one case do not reach the
// next. The coefficients live in call and the term table in tab; run() joins the two just before
// the writer is called.
struct OsloPolRun : testing::OpticsRun {
    TermTab tab;
    OsloPolCall call;
    OsloPolRun()
    {
        // Coefficients are given in waves, so the expected written values in the tests below carry
        // this factor: 0.01 waves becomes 0.01 * 5e-4 = 5e-6 mm.
        ctx.solreals.wavelength = kOslopolLambda;
        ctx.surftab.geomtype[1] = 1;
        // Equal to the radius that fitwith passes to fit, so the fit and the writer refer to the
        // same normalization radius.
        call.rmax = 20.0;
    }
    // Slot 1 fitted with `type`; coefficient place p is value(p).
    template <class Value>
    void fitwith(int type, int n, int m, Value value)
    {
        tab = fit(1, type, n, m, 20.0);
        // Each term row j owns two places: 2j for the cosine part and 2j + 1 for the sine part.
        // Seven rows therefore give fourteen places.
        call.coef.assign(static_cast<std::size_t>(2 * tab.nzc), 0.0);
        // Places of parts that a row does not hold are filled as well, for example place 1, the
        // sine of term (0,0). A writer that picked up such a place would put a nonzero number
        // where the tests expect another value.
        for (std::size_t p = 0; p < call.coef.size(); ++p) call.coef[p] = value(static_cast<int>(p));
    }
    // Slot 1 with a family that no writer here carries: its code, no term rows.
    void fitcode(int type)
    {
        // The type and the flag are set by hand here because no fit is made. That is enough for
        // refusals, which are decided from the codes, but a writer that reads coefficients needs
        // fitwith instead.
        ctx.fitopts.fittype[1] = type;
        ctx.surftab.fitflag[1] = 1;
        tab = TermTab{};
    }
    // Call this after the fit and all settings are in place. It returns the whole command file, so
    // the tests compare complete output, and each call also passes the lines through the SCL
    // syntax check, refusals and empty output included.
    Lines run(int lc = 1)
    {
        call.lc = lc;
        // The pointer is taken here and not in the constructor, so it refers to the tab of the
        // object that is actually run.
        call.terms = &tab;
        oslopol(ctx, cache, call);
        const Lines l = macro();
        testing::expectsclsyntax(l, "polynomial");
        return l;
    }
};

// Gives each place its own value, so a coefficient taken from the wrong place shows up: place 0
// gives 0.01, place 3 gives 0.04.
double oslopol_value(int p) { return 1e-2 * (p + 1); }

// The command file names the optic by its number and the warnings file names it by its SID. These
// two lines are the "#" line of a refusing block in the one file and in the other.
const std::string kOslopolOptic = "   NO polynomials written for optic#=           5";
const std::string kOslopolSid = "   NO polynomials written for SID=         101";

// One refusing row: the first line of the block (command file, warnings file) and the
// lines that follow it, "#" standing for the number line.
struct OsloCapCase {
    const char* what;
    int shape, fit;
    bool offaxis = false;
    int aspmaxn = 0, fringeok = 0;
    // An empty firstwarn means that both files open the block with the same line. It is filled for
    // the ZRN and ZFR1 rows, whose wording differs between the two files.
    std::string first, firstwarn;
    Lines follow;
};

// Builds the expected block: a line with one blank, the first line, then the follow lines. With
// follow {"#", hit} and the optic line as number, the result is four lines, the third naming the
// optic.
Lines oslopol_block(const std::string& first, const Lines& follow, const std::string& number)
{
    Lines l{" ", first};
    // Only an entry that is exactly "#" is replaced. Its place in the list matters, since the
    // number line does not come directly after the first line in all blocks: the odd asphere puts
    // a line of text before it.
    for (const std::string& f : follow) l.push_back(f == "#" ? number : f);
    return l;
}

TEST(OsloPol, CapabilityRowsRefuseWithTheirBlocks)
{
    const std::string hit = "   Alternative: use HitMap";
    const std::string zrnonly = " **Warning: Oslo - Only Zernike Fringe supported for Zernike surfaces";
    const std::string asphalt = "   Alternative: use ASPH or ASPHE";
    // The rows with shape 1 test refusals that depend on the family or the off-axis frame; the
    // later ones pair a fit with a surface shape that cannot take it. The three values after the
    // fit code are offaxis, aspmaxn and fringeok.
    const OsloCapCase cases[] = {
        {"LEG", 1, 50, false, 0, 0, " **Warning: Oslo has NO LEG poly", "", {"#"}},
        {"CHBY takes the LEG row", 1, 54, false, 0, 0, " **Warning: Oslo has NO LEG poly", "", {"#"}},
        {"FLG", 1, 100, false, 0, 0, " **Warning: Oslo has NO FLG or GRLEG poly", "", {"#"}},
        {"GRLEG RMS", 1, 199, false, 0, 0, " **Warning: Oslo has NO FLG or GRLEG poly", "", {"#"}},
        {"off-axis ZFR", 1, 12, true, 0, 0, " **Warning: Oslo - cannot write for Off-Axis", "",
         {"#", "   Alternative: use HitMap or fit to VCID"}},
        {"AZRN", 1, 20, false, 0, 0, " **Warning: Oslo has NO Annular Zernikes", "", {"#", "   Alternative: use HitMap or Fringe ZFR"}},
        {"ZRN", 1, 10, false, 0, 0, " **Warning: Oslo has NO ZRN,ZRN1,ZFR1 poly", " **Warning: Oslo has NO ZRN,ZRN1 or ZFR1 poly",
         {"#", "   Alternative: use ZFR"}},
        {"ZFR1", 1, 13, false, 0, 0, " **Warning: Oslo has NO ZRN,ZRN1,ZFR1 poly", " **Warning: Oslo has NO ZRN,ZRN1 or ZFR1 poly",
         {"#", "   Alternative: use ZFR"}},
        {"EZRN", 1, 14, false, 0, 0, " **Warning: Oslo has NO Elliptic Zrn poly", "", {"#", hit}},
        {"ASPHE1", 1, 33, false, 0, 0, " **Warning: Oslo has NO ASPH1 or ASPHE1 poly", "", {"#", asphalt}},
        {"QBFS", 1, 36, false, 0, 0, " **Warning: Oslo has NO QCON or QBFS poly", "", {"#", asphalt}},
        {"XY1", 1, 41, false, 0, 0, " **Warning: Oslo has NO XY1 poly", "", {"#", "   Alternative: use XY poly"}},
        {"XY fit on an asphere", 30, 40, false, 6, 0,
         " **Warning: Oslo - Only Asph/Zfr poly supported for Aspheric surfaces", "",
         {"#", "   Alternative: use HitMap or NLTP", "   Alternative: rerun and fit with ZFR"}},
        {"ASPH fit on a ZFR surface", 12, 30, false, 0, 1, zrnonly, "", {"#", hit, "   Alternative: rerun and fit with ZFR"}},
        {"ZFR fit on a ZRN surface with non-Fringe terms", 10, 12, false, 0, 0, zrnonly, "",
         {"   SURPOLY entries include NON-Fringe terms", "#", hit}},
        {"ASPH fit on an XY surface", 40, 30, false, 0, 0, " **Warning: Oslo - Only XY poly supported for XY surfaces", "",
         {"#", hit, "   Alternative: rerun and fit with XY"}},
        {"ZFR on a biconic", 2, 12, false, 0, 0, " **Warning: Oslo - NO poly type supported for Biconic surfaces", "", {"#", hit}},
        {"XY on an anamorphic", 3, 40, false, 0, 0, " **Warning: Oslo - NO poly type supported for Anamorphic surfaces", "",
         {"#", hit}},
        {"ZFR on an odd asphere", 30, 12, false, 0, 0, " **Warning: ODD Asph SURPOLY can NOT be,", "",
         {"   represented as ZRN - so NO DATA written", "#"}},
    };
    for (const OsloCapCase& c : cases) {
        // Both cases are run because the block goes into the command file of each one, while the
        // warnings file gets it in case 1 and stays empty in case 2.
        for (int lc : {1, 2}) {
            OsloPolRun t;
            // CHECK is switched on so that the empty check file expected below shows that the
            // refusal came first, and not that no table was asked for.
            t.ctx.paramcopy.check = 1;
            t.ctx.surftab.geomtype[1] = c.shape;
            t.ctx.surftab.fcidmode[1] = c.offaxis ? FitFrame::Cid : FitFrame::Vertex;
            t.ctx.surftab.aspmaxn[1] = c.aspmaxn;
            t.ctx.surftab.fringeok[1] = c.fringeok;
            t.fitcode(c.fit);
            // The whole file is compared, so a GTO or ASP line written before or after the refusal
            // also fails the row.
            EXPECT_EQ(t.run(lc), oslopol_block(c.first, c.follow, kOslopolOptic)) << c.what << ", case " << lc;
            const Lines warn = lc == 1 ? oslopol_block(c.firstwarn.empty() ? c.first : c.firstwarn, c.follow, kOslopolSid) : Lines{};
            EXPECT_EQ(t.warnings(), warn) << c.what << ", case " << lc;
            EXPECT_TRUE(t.check().empty()) << c.what;  // a refused surface has no check table
        }
    }
}

// Writers reached past the table: the header lines, the number of coefficient lines and
// the warnings (notices, merges, the families without a form).
struct OsloWriterCase {
    // A row gives the surface and fit, the switches that change the path, and the three parts of
    // the output to compare. The defaults describe a first case without a correction run, so a row
    // need only go as far as its last unusual value.
    const char* what;
    int shape, fit, n, m;
    int radcor = -1, aspmaxn = 0, fringeok = 0, lc = 1;
    Lines head;      // command-file lines before the first AS_ line
    int ncoef = 0;   // AS_ lines
    Lines warn;      // the warnings file
};

TEST(OsloPol, WritersPastTheTable)
{
    // The last number of the ASP line is the highest coefficient index and not the count: 36 goes
    // with the 37 lines AS_ 0 to 36. In the rows below, 4 goes with five ASPH lines and 5 with six
    // XY lines.
    const Lines zsx = {"//", "GTO  5;", "ASP( 5,ZSX, 36);"};
    const Lines merged = {"// SurPoly Coeff added to Fitted Coeff for following",
                          "// SurPoly renormalized to Fnorm & scaled to SCP units"};
    // The first list is taken by value, so zsx, merged and zrnnotice stay unchanged and can be
    // used again in further rows.
    auto with = [](Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Lines added = {" ", " **Warning: Fitted Poly added to Prescription",
                         "   when written to SCP file for SID=         101"};
    const Lines zrnnotice = {" ", " **Warning: ZRN SURPOLY renormalized", "   Normalized to Fnorm and combined with ZFR",
                             "   when written to SCP file"};
    // The ZRN surface rows show what lifts the refusal of the table above: with fringeok 1 the
    // prescription is merged in, and with radcor 2 the fit is written alone although fringeok is
    // 0. The GTO line has one more blank for ASPH and XY than for ZFR, and the comparison is
    // exact.
    const OsloWriterCase cases[] = {
        {"ZFR on a conic", 1, 12, 4, 2, -1, 0, 0, 1, zsx, 37, {}},
        {"ZFR on a ZRN surface: merged, with the notice", 10, 12, 4, 2, -1, 0, 1, 1, with(merged, zsx), 37,
         with(zrnnotice, added)},
        {"the same in case 2: comment lines only", 10, 12, 4, 2, -1, 0, 1, 2, with(merged, zsx), 37, {}},
        {"ZFR on a ZRN surface under NLTP: no check, no merge", 10, 12, 4, 2, 2, 0, 0, 1, zsx, 37, {}},
        {"ASPH on a flat", 0, 30, 4, 0, 1, 0, 0, 1, {"//", "GTO   5;", "ASP(  5,ARA,    4);"}, 5, {}},
        {"XY on an XY surface", 40, 40, 2, 0, 0, 0, 0, 1, {"//", "GTO   5;", "ASP(  5,ASX,    5);"}, 6, {}},
        {"ZFE on a conic: no form", 1, 16, 4, 4, -1, 0, 0, 1, {}, 0,
         {" ", " **Warning: Oslo has NO ZFE poly for this surface", kOslopolSid, "   Alternative: use HitMap"}},
        {"ZFE on a conic in case 2: nothing", 1, 16, 4, 4, -1, 0, 0, 2, {}, 0, {}},
        {"LEG on an anamorphic under NLTP: no check, no form", 3, 50, 4, 4, 2, 0, 0, 1, {}, 0,
         {" ", " **Warning: Oslo has NO LEG poly for this surface", kOslopolSid, "   Alternative: use HitMap"}},
    };
    for (const OsloWriterCase& c : cases) {
        OsloPolRun t;
        t.ctx.runcontrol.radcor = c.radcor;
        t.ctx.surftab.geomtype[1] = c.shape;
        t.ctx.surftab.aspmaxn[1] = c.aspmaxn;
        t.ctx.surftab.fringeok[1] = c.fringeok;
        // Types 16 and 50 have no writer, so they get a code without coefficients, and the n and m
        // of their rows are not used.
        if (c.fit == 16 || c.fit == 50)
            t.fitcode(c.fit);
        else
            t.fitwith(c.fit, c.n, c.m, oslopol_value);
        const Lines l = t.run(c.lc);
        // Index of the first coefficient line, or the size of the file if there is none. In the
        // second case the whole file counts as head and the number of coefficient lines is 0, as
        // the rows without a form expect.
        std::size_t at = 0;
        while (at < l.size() && l[at].rfind("AS_(", 0) != 0) ++at;
        EXPECT_EQ(Lines(l.begin(), l.begin() + static_cast<long>(at)), c.head) << c.what;
        // Counts all lines from the first AS_ line to the end, so an extra line after the
        // coefficients fails here too.
        EXPECT_EQ(l.size() - at, static_cast<std::size_t>(c.ncoef)) << c.what;
        for (std::size_t i = at; i < l.size(); ++i) {
            // The index starts at 0 and stands in five columns: the first line begins with "AS_(
            // 0,", which is 4 + 5 + 1 = 10 characters. The optic number follows in three columns.
            EXPECT_EQ(l[i].substr(0, 4 + 5 + 1), "AS_(" + fmt_i(static_cast<long long>(i - at), 5) + ",") << c.what;
            EXPECT_EQ(l[i].substr(10, 4), "  5,") << c.what;
        }
        EXPECT_EQ(t.warnings(), c.warn) << c.what;
    }
}

// Fringe terms 1 to 9 fitted: 37 lines, the fitted values times the scale, zeros from
// index 9 on; with CHECK the tag line and seven lines of values.
TEST(OsloPol, FringeWriterFillsThe37Places)
{
    OsloPolRun t;
    t.ctx.paramcopy.check = 1;
    // A factor other than 1 shows that the written values go from waves to optics units: the first
    // one is 0.01 * 25.4 * 5e-4 = 1.27e-4.
    t.ctx.optunitfactor = 25.4;
    t.fitwith(12, 4, 2, oslopol_value);
    // Row (12,0) has index 6, so its cosine place 12 holds 0.13 in the coefficients. Index 36 must
    // still be written as 0, because the row is not part of the fit.
    ASSERT_EQ(t.tab.nzc, 7);  // the last row, (12, 0), is not fitted
    const Lines l = t.run(3);
    // Three header lines and 37 coefficient lines, whatever the order of the fit.
    ASSERT_EQ(l.size(), 40u);
    // Term rows (0,0) (1,1) (2,0) (2,2) (3,1) (4,0): Fringe 1, 2-3, 4, 5-6, 7-8, 9.
    const double want[9] = {oslopol_value(0), oslopol_value(2), oslopol_value(3), oslopol_value(4), oslopol_value(6),
                            oslopol_value(7), oslopol_value(8), oslopol_value(9), oslopol_value(10)};
    for (int j = 0; j < 37; ++j) {
        const std::string& line = l[static_cast<std::size_t>(3 + j)];
        // Places 1, 5 and 11 do not appear among the nine wanted values, as terms with m = 0 have
        // no sine part.
        const double w = j < 9 ? want[j] * 25.4 * kOslopolLambda : 0.0;
        // Sixteen significant digits are written, which leaves a relative rounding error of at
        // most 5e-16, within the limit. For an expected 0 the tolerance is 0 as well, so the
        // written value must be exactly 0.
        EXPECT_NEAR(testing::sclvalue(line), w, 1e-15 * std::fabs(w)) << line;
    }
    EXPECT_EQ(l[3 + 9], "AS_(    9,  5, 0.000000000000000E+00);");
    const Lines check = t.check();
    // The tag line and seven lines of values: six values to a line, and 37 = 6 * 6 + 1.
    ASSERT_EQ(check.size(), 8u);
    EXPECT_EQ(check[0], "$ OSLOPOL        1       3");
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(check[static_cast<std::size_t>(i)].back(), ',') << check[static_cast<std::size_t>(i)];
    // The last line holds the one value left over, sixteen columns wide and without the comma that
    // ends the full lines.
    EXPECT_EQ(check[7].size(), 16u);
}

TEST(OsloPol, AsphereWriters)
{
    // ASPHE with three terms: six lines, the odd indices 0.
    OsloPolRun e;
    e.fitwith(32, 4, 0, oslopol_value);
    ASSERT_EQ(e.tab.nzc, 3);
    const Lines le = e.run();
    ASSERT_EQ(le.size(), 9u);
    EXPECT_EQ(Lines(le.begin(), le.begin() + 3), (Lines{"//", "GTO  5;", "ASP( 5,ARA,  5);"}));
    for (int k = 0; k < 6; ++k) {
        const std::string& line = le[static_cast<std::size_t>(3 + k)];
        // Three terms cover the indices 0, 2 and 4. Term j has its cosine value in place 2j, so
        // for an even index k the place is k itself: index 2 gives 0.03 * 5e-4 = 1.5e-5.
        const double w = k % 2 == 0 ? oslopol_value(k) * kOslopolLambda : 0.0;
        EXPECT_EQ(line.substr(0, 14), "AS_(" + fmt_i(k, 5) + ",  5,") << line;
        EXPECT_NEAR(testing::sclvalue(line), w, 1e-15 * std::fabs(w)) << line;
    }
    // ASPH with five terms, term order of the table, cosine values only.
    OsloPolRun a;
    a.ctx.paramcopy.check = 1;
    a.fitwith(30, 4, 0, oslopol_value);
    ASSERT_EQ(a.tab.nzc, 5);
    const Lines la = a.run();
    ASSERT_EQ(la.size(), 8u);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(testing::sclvalue(la[static_cast<std::size_t>(3 + k)]), oslopol_value(2 * k) * kOslopolLambda, 1e-18);
    EXPECT_EQ(a.check().size(), 2u);  // tag, then one line of five values
}

TEST(OsloPol, XyWriterInTermOrder)
{
    OsloPolRun t;
    // An ASPH fit on this shape is refused in the capability table; the XY family is the one that
    // matches it.
    t.ctx.surftab.geomtype[1] = 40;
    t.fitwith(40, 2, 0, oslopol_value);
    ASSERT_EQ(t.tab.nzc, 6);
    const Lines l = t.run();
    ASSERT_EQ(l.size(), 9u);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(testing::sclvalue(l[static_cast<std::size_t>(3 + k)]), oslopol_value(2 * k) * kOslopolLambda, 1e-18);
}

TEST(OsloPol, GuardsWriteNothing)
{
    // Each pass spoils one condition of a fit that otherwise gives 40 lines, so empty output can
    // be traced to that condition.
    for (int guard = 0; guard < 4; ++guard) {
        OsloPolRun t;
        t.fitwith(12, 4, 2, oslopol_value);
        if (guard == 0) t.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
        if (guard == 1) t.call.writeswitch = 0;
        if (guard == 2) t.ctx.model.nodcnt.perslot[1] = 1;
        // Like the other guards this is set after fitwith, so that nothing done by the fit can
        // overwrite it.
        if (guard == 3) t.ctx.fitopts.fittype[1] = 0;
        // Not even the leading "//" line may appear, and a skipped surface is not reported as a
        // warning either.
        EXPECT_TRUE(t.run().empty()) << guard;
        EXPECT_TRUE(t.warnings().empty()) << guard;
    }
    OsloPolRun nosub;  // NOSUB leaves the polynomials alone
    nosub.ctx.paramcopy.omacwrt = Omacwrt::NoSub;
    nosub.fitwith(12, 4, 2, oslopol_value);
    EXPECT_EQ(nosub.run().size(), 40u);
}

// The Fringe Zernike term j (1..37) at (rho, theta), from its radial order, azimuthal
// order and part: R_n^m(rho) cos(m theta) or sin(m theta).
double oslopol_fringe(int j, double rho, double theta)
{
    // Each row is the radial order, the azimuthal order and the part, 0 for cosine and 1 for sine.
    // The terms count from 1 and the rows from 0, and the last row jumps from order 10 to (12,0).
    static const int nm[37][3] = {{0, 0, 0},  {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {2, 2, 1}, {3, 1, 0}, {3, 1, 1},
                                  {4, 0, 0},  {3, 3, 0}, {3, 3, 1}, {4, 2, 0}, {4, 2, 1}, {5, 1, 0}, {5, 1, 1}, {6, 0, 0},
                                  {4, 4, 0},  {4, 4, 1}, {5, 3, 0}, {5, 3, 1}, {6, 2, 0}, {6, 2, 1}, {7, 1, 0}, {7, 1, 1},
                                  {8, 0, 0},  {5, 5, 0}, {5, 5, 1}, {6, 4, 0}, {6, 4, 1}, {7, 3, 0}, {7, 3, 1}, {8, 2, 0},
                                  {8, 2, 1},  {9, 1, 0}, {9, 1, 1}, {10, 0, 0}, {12, 0, 0}};
    const int n = nm[j - 1][0], m = nm[j - 1][1], part = nm[j - 1][2];
    double r = 0.0;
    // tgamma(k + 1) is k factorial. n - m is even in all rows, so the halves are exact. Term 4
    // with n = 2, m = 0 gives 2 rho^2 for s = 0 and -1 for s = 1, the familiar 2 rho^2 - 1.
    for (int s = 0; s <= (n - m) / 2; ++s)
        r += (s % 2 == 0 ? 1.0 : -1.0) * std::tgamma(n - s + 1.0) /
             (std::tgamma(s + 1.0) * std::tgamma((n + m) / 2 - s + 1.0) * std::tgamma((n - m) / 2 - s + 1.0)) *
             std::pow(rho, n - 2 * s);
    return r * (part == 0 ? std::cos(m * theta) : std::sin(m * theta));
}

// A ZFR fit on an asphere prescription of powers 4 and 6: the 37 written coefficients,
// evaluated as Fringe Zernikes on the fit radius, give the prescription plus the fitted
// deformation in optics units.
TEST(OsloPol, MergedFringeReproducesPrescriptionPlusFit)
{
    OsloPolRun t;
    // Even powers without an angle can be written exactly with the terms that have m = 0: power 6
    // needs the orders 6, 4, 2 and 0, which are Fringe 16, 9, 4 and 1. The comparison below can
    // therefore be tight.
    const std::vector<testing::PolyTerm> presc = {{4, 0, 2e-3}, {6, 0, -5e-4}};
    t.prescription(1, 30, 20.0, 0.0, presc);
    // The merge of an asphere must work with the flag at 0, the value that makes the table refuse
    // the same fit on a ZRN surface.
    t.ctx.surftab.fringeok[1] = 0;
    t.fitwith(12, 6, 3, [](int p) { return 1e-3 * (p % 7 + 1) * (p % 2 == 0 ? 1.0 : -1.0); });
    for (int j = 0; j < t.tab.nzc; ++j) {  // parts the fit does not hold have no value
        const TermRow& r = t.tab.rows[static_cast<std::size_t>(j)];
        // Flag a belongs to the cosine place and b to the sine place. fitwith filled both, and the
        // expected deformation is later built from the same coefficients, so leftovers could enter
        // the expected sum.
        if (r.a != 1) t.call.coef[static_cast<std::size_t>(2 * j)] = 0.0;
        if (r.b != 1) t.call.coef[static_cast<std::size_t>(2 * j + 1)] = 0.0;
    }
    const Lines l = t.run();
    ASSERT_EQ(l.size(), 2u + 3u + 37u);
    EXPECT_EQ(l[0], "// SurPoly Coeff added to Fitted Coeff for following");
    std::vector<double> written;
    // Skips the two merge comments and the three header lines, so written[0] is the coefficient of
    // Fringe term 1.
    for (std::size_t i = 5; i < l.size(); ++i) written.push_back(testing::sclvalue(l[i]));
    const std::vector<testing::PolyTerm> fitted = testing::fittedterms(t.tab, t.call.coef, kOslopolLambda);
    // The largest prescription value over the test points sets the tolerance. An error relative to
    // each single value would be useless where the sum passes close to zero.
    double scale = 0.0;
    for (const auto& xy : testing::discpoints(20.0))
        scale = std::max(scale, std::fabs(testing::polyvalue(30, 20.0, 0.0, presc, xy[0], xy[1])));
    for (const auto& xy : testing::discpoints(20.0)) {
        // The terms are defined on the unit disc, so the radius is divided by the fit radius 20,
        // and the angle is measured from the x axis.
        const double rho = std::hypot(xy[0], xy[1]) / 20.0, theta = std::atan2(xy[1], xy[0]);
        double got = 0.0;
        for (int j = 1; j <= 37; ++j) got += written[static_cast<std::size_t>(j - 1)] * oslopol_fringe(j, rho, theta);
        const double want = testing::polyvalue(30, 20.0, 0.0, presc, xy[0], xy[1]) +
                            testing::polyvalue(12, 20.0, 0.0, fitted, xy[0], xy[1]);
        EXPECT_NEAR(got, want, 1e-10 * scale) << xy[0] << "," << xy[1];
    }
    const Lines w = t.warnings();
    EXPECT_NE(std::find(w.begin(), w.end(), " **Warning: Asph SURPOLY converted to ZFR,"), w.end());
}

}  // namespace
}  // namespace marvex
