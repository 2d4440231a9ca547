// The Zemax polynomial writer: which pairs of prescription shape and fitted family Zemax
// can carry (one table over the capability rows, with the exact blocks in the macro and
// the warnings file), the surface types and their property lines, the phase forms, the
// prescription merge, the XY tilt prescription turned into Zernike tilt, the surf_pntr
// dialect and the check-file table.
#include <gtest/gtest.h>

#include <string>

#include "common/fortran_format.hpp"
#include <vector>

#include "optics/zmxlines.hpp"
#include "optics/zmxpol.hpp"
#include "opticsfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// Common setup for the tests here, working on slot 1. Call fitwith before run: it fills the term
// table, the coefficients and the fit options that run hands to the writer. Fields that a test
// wants to differ from these must be set after fitwith, because fitwith overwrites them.
struct ZmxPolRun : testing::OpticsRun {
    TermTab tab;
    std::vector<double> coef;

    // The slot's fit, with coefficient j (two places per row) = 0.001 (j + 1) on the
    // fitted places; a code without a term builder of its own gets a small Zernike table.
    void fitwith(int type, int n, int m, double rf = 20.0, double rfy = 0.0)
    {
        // Start from an empty table so that no rows of an earlier fit stay in it.
        tab = TermTab{};
        TermRequest rq{.mxz = 2000, .a = n, .b = m, .nseg = 1, .symmtype = SymmType::SS, .t = type, .listing = 0};
        if (!fittermtab(ctx, rq, tab)) {
            rq.t = 10, rq.a = 2, rq.b = 2;
            fittermtab(ctx, rq, tab);
        }
        const auto s1 = std::size_t{1};
        ctx.fitopts.fittype[s1] = type, ctx.fitopts.maxn[s1] = n, ctx.fitopts.maxm[s1] = m;
        ctx.fitopts.normrad[s1] = rf, ctx.fitopts.norm2[s1] = rfy;
        ctx.surftab.fitflag[s1] = 1;
        // Row j owns places 2j and 2j + 1. A place its row does not fit stays 0.
        coef.assign(static_cast<std::size_t>(2 * tab.nzc), 0.0);
        for (int j = 0; j < tab.nzc; ++j) {
            const TermRow& r = tab.rows[static_cast<std::size_t>(j)];
            if (r.a) coef[static_cast<std::size_t>(2 * j)] = 0.001 * (j + 1);
            // The second place has the same size and the opposite sign, so a swapped pair shows
            // up: row 1 gives 0.002 and -0.002.
            if (r.b) coef[static_cast<std::size_t>(2 * j + 1)] = -0.001 * (j + 1);
        }
    }
    // Makes one writer call for slot 1 and returns the macro lines. The ZPL syntax check runs on
    // the result of each call, so a test that looks at a single line still fails if another line
    // is malformed.
    Lines run(int lc = 1, ZmxPolMode mode = ZmxPolMode::Surface, int item = 1)
    {
        ZmxPolCall c;
        c.lc = lc, c.slot = 1, c.fititem = item, c.mode = mode;
        c.terms = &tab, c.coef = coef, c.rmax = 20.0;
        zmxpol(ctx, cache, c);
        const Lines l = macro();
        testing::expectzplsyntax(l, "polynomial lines", true, false);
        return l;
    }
};

// Tells whether property lines for optic 5 were written. The prefix holds the fixed number, so the
// result is false for lines addressed through surf_pntr or to another optic such as 009. Refusal
// lines begin with a space and do not match either.
bool zmxpol_writes(const Lines& macro)
{
    for (const std::string& l : macro)
        if (l.rfind("SURP 005,", 0) == 0) return true;
    return false;
}

// One row of the capability table: the setup of a run and what it must produce. The setters return
// the case itself, so a row reads as a chain. A row ends in ok(), which expects polynomial lines,
// or in refuse(), which leaves written false and gives the warning text.
struct ZmxCapCase {
    const char* what = "";
    int shape = 0, fit = 0, n = 0, m = 0;
    bool offaxis = false;
    DispComp dispcomp = DispComp::Sag;
    int radcor = 0, lc = 1;
    double conic = 0.0;
    int aspmaxn = 2;
    std::string first;                 // the warning line ("" accepted)
    std::vector<std::string> follow;   // lines after it, "#" the number line
    // True if the warnings file gets the block for case 2 and later as well. Otherwise only case 1
    // puts it there, while the macro carries it for each case.
    bool everycase = false;
    bool written = false;              // the surface's polynomial lines follow

    ZmxCapCase(const char* w, int s, int f, int nn, int mm) : what(w), shape(s), fit(f), n(nn), m(mm) {}
    ZmxCapCase& off() { offaxis = true; return *this; }
    ZmxCapCase& norm() { dispcomp = DispComp::Norm; return *this; }
    ZmxCapCase& rc(int v) { radcor = v; return *this; }
    ZmxCapCase& at(int v) { lc = v; return *this; }
    ZmxCapCase& k(double v) { conic = v; return *this; }
    ZmxCapCase& asp(int v) { aspmaxn = v; return *this; }
    ZmxCapCase& ok() { written = true; return *this; }
    ZmxCapCase& refuse(std::string f, std::vector<std::string> l, bool every = false)
    {
        first = std::move(f), follow = std::move(l), everycase = every;
        return *this;
    }
};

// Builds the expected refusal block: a blank line, the warning, then the following lines. The
// number line differs between macro and warnings file, so "#" marks its place. That place is not
// fixed: the Chebyshev warning has a second text line before it.
Lines zmxpol_block(const ZmxCapCase& c, const std::string& number)
{
    Lines b{" ", c.first};
    for (const std::string& l : c.follow) b.push_back(l == "#" ? number : l);
    return b;
}

TEST(ZmxPol, CapabilityTable)
{
    const std::string alt = "   Alternative: use HitMap or NLTP", hit = "   Alternative: use HitMap";
    // Limits are tested from both sides: ZRN 20, 20 passes and 21, 20 is refused, ASPH 240 passes
    // and 241 is refused. The NLTP and NLTG rows at the end show that radcor lifts the shape rule
    // (ZRN on an X toroid passes with 2) but not the family rule (LEG is still refused).
    const ZmxCapCase cases[] = {
        ZmxCapCase("off-axis XY on a conic", 1, 40, 4, 4).off().refuse(" **Warning: Zemax - cannot write for Off-Axis", {"#", "   Alternative: use HitMap or fit to VCID"}),
        ZmxCapCase("off-axis ZRN on a conic", 1, 10, 4, 4).off().ok(),
        ZmxCapCase("ZRN at the limit", 0, 10, 20, 20).ok(),
        ZmxCapCase("ZRN above the limit, case 2", 0, 10, 21, 20).at(2).refuse(" **Warning: Zemax ZRN Limit N=20,M=20 Exceeded", {"#"}, true),
        ZmxCapCase("ZFR1, case 1", 0, 13, 4, 4).refuse(" **Warning: Zemax has NO ZFR1 poly", {"#", "   Alternative: use ZRN1 or ZFR"}),
        ZmxCapCase("ZFR1, case 2", 0, 13, 4, 4).at(2).refuse(" **Warning: Zemax has NO ZFR1 poly", {"#", "   Alternative: use ZRN1 or ZFR"}),
        ZmxCapCase("EZRN", 0, 14, 4, 4).refuse(" **Warning: Zemax has NO Elliptic Zrn poly", {"#", hit}),
        ZmxCapCase("XY above the limit", 0, 40, 20, 21).refuse(" **Warning: Zemax XY Limit N=20,M=20 Exceeded", {"#"}, true),
        ZmxCapCase("ASPH at the limit", 0, 30, 240, 0).ok(),
        ZmxCapCase("ASPH above the limit", 0, 30, 241, 0).at(3).refuse(" **Warning: Zemax ASPH Limit N=240 Exceeded", {"#"}, true),
        ZmxCapCase("LEG", 0, 50, 4, 4).refuse(" **Warning: Zemax has NO LEG poly", {"#"}),
        ZmxCapCase("FLG", 0, 100, 4, 4).refuse(" **Warning: Zemax has NO FLG or GRLEG poly", {"#"}),
        ZmxCapCase("normal displacements", 0, 10, 4, 4).norm().refuse(" **Warning: Zemax requires poly fit to Sag", {"#", alt}),
        ZmxCapCase("annular Zernike", 0, 20, 4, 4).refuse(" **Warning: Zemax has NO Annular Zernike", {"#", "   Alternative: use HitMap or Std Zernike"}),
        ZmxCapCase("ASPH1", 0, 31, 8, 0).refuse(" **Warning: Zemax has NO ASPH1 or ASPHE1 poly", {"#", "   Alternative: use ASPH or ASPHE"}),
        ZmxCapCase("QCON", 0, 34, 8, 0).refuse(" **Warning: Zemax has NO QCON or QBFS poly", {"#", "   Alternative: use ASPH or ASPHE"}),
        ZmxCapCase("XY1", 0, 41, 4, 4).refuse(" **Warning: Zemax has NO XY1 poly", {"#", "   Alternative: use XY poly"}),
        ZmxCapCase("CHBY on a conic", 1, 52, 3, 3).at(2).k(-1.0).refuse(" **Warning: Zemax allows Chebyshev poly", {"   only for flat/sphere surfaces", "#"}, true),
        ZmxCapCase("CHBY on a sphere", 1, 52, 3, 3).ok(),
        ZmxCapCase("CHBY on a flat", 0, 53, 3, 3).ok(),
        ZmxCapCase("ZFE has no Zemax type", 0, 16, 4, 4).refuse(" **Warning: Zemax has NO ZFE poly", {"#"}),
        ZmxCapCase("AXAY has no Zemax type", 0, 44, 4, 4).refuse(" **Warning: Zemax has NO AXAY poly", {"#"}),
        ZmxCapCase("XY on an asphere", 30, 40, 4, 4).refuse(" **Warning: Zemax - XY poly NOT supported for Asph surfaces", {"#", alt}),
        ZmxCapCase("ZRN on an ASPHE of order 16", 32, 10, 4, 4).asp(16).ok(),
        ZmxCapCase("ZRN on an XY surface", 40, 10, 4, 4).refuse(" **Warning: Zemax - Only XY poly supported for XY surfaces", {"#", alt}),
        ZmxCapCase("ZFR on a ZRN surface", 10, 12, 4, 4).refuse(" **Warning: Zemax - Only ZRN poly supported for ZRN surfaces", {"#", alt}),
        ZmxCapCase("ZRN on a ZFR surface", 12, 10, 4, 4).refuse(" **Warning: Zemax - Only ZFR poly supported for ZFR surfaces", {"#", alt}),
        ZmxCapCase("ASPH on a biconic", 2, 30, 8, 0).refuse(" **Warning: Zemax - Only Std ZRN supported for Biconic surfaces", {"#", hit}),
        ZmxCapCase("ASPH on a Y toroid", 5, 30, 8, 0).refuse(" **Warning: Zemax - Only Std ZRN supported for Y Toroid surfaces", {"#", hit}),
        ZmxCapCase("ZRN on an X toroid", 4, 10, 4, 4).refuse(" **Warning: Zemax - NO poly supported for X Toroid surfaces", {"#", hit}),
        ZmxCapCase("ASPH on an anamorphic", 3, 30, 8, 0).refuse(" **Warning: Zemax - Only Std ZRN supported for Anmorphic surfaces", {"#", hit}),
        ZmxCapCase("ZRN on an X toroid under NLTP", 4, 10, 4, 4).rc(2).ok(),
        ZmxCapCase("LEG under NLTP", 0, 50, 4, 4).rc(2).refuse(" **Warning: Zemax has NO LEG poly", {"#"}),
        ZmxCapCase("ZFE under NLTG", 0, 16, 4, 4).rc(3).refuse(" **Warning: Zemax has NO ZFE poly", {"#"}),
    };
    for (const ZmxCapCase& c : cases) {
        // A new run for each case, so that warnings and surface state do not carry over to the
        // next one.
        ZmxPolRun t;
        // The XY shape needs its constant term of 1e-19. Without a constant the writer would turn
        // the prescription into Zernike tilt, and the row "ZRN on an XY surface" would no longer
        // be refused.
        t.prescription(1, c.shape, 20.0, 0.0, c.shape == 40 ? std::vector<testing::PolyTerm>{{0, 0, 1e-19}} : std::vector<testing::PolyTerm>{});
        t.ctx.surftab.aspmaxn[1] = c.aspmaxn;
        t.ctx.surftab.conic[1] = c.conic;
        // The comma joins both assignments into one statement, so the offset is also set only for
        // off-axis cases.
        if (c.offaxis) t.ctx.surftab.fcidmode[1] = FitFrame::Offset, t.ctx.surftab.offx[1] = 3.0;
        t.ctx.runcontrol.dispcomp = c.dispcomp;
        t.ctx.runcontrol.radcor = c.radcor;
        t.fitwith(c.fit, c.n, c.m, 20.0, 15.0);
        const Lines macro = t.run(c.lc);
        const Lines warn = t.warnings();
        // An accepted case leaves the warnings file empty, and its macro must not open with the
        // blank line that starts a refusal block.
        if (c.first.empty()) {
            EXPECT_TRUE(warn.empty()) << c.what;
            ASSERT_FALSE(macro.empty()) << c.what;
            EXPECT_NE(macro[0], " ") << c.what;
        } else {
            // The same block names the surface in two ways: by optic number 5 in the macro and by
            // SID 101 in the warnings file.
            const Lines inmacro = zmxpol_block(c, "   NO polynomials written for optic#=           5");
            // Only the head of the macro is compared. The min keeps the range inside a macro
            // shorter than the block, which then fails as unequal instead of being read past its
            // end.
            EXPECT_EQ(Lines(macro.begin(), macro.begin() + std::min(macro.size(), inmacro.size())), inmacro) << c.what;
            const Lines inwarn = zmxpol_block(c, "   NO polynomials written for SID=         101");
            // ZRN above the limit at case 2 must still reach the warnings file, because it is
            // marked for every case. ZFR1 at case 2 must leave that file empty.
            if (c.lc == 1 || c.everycase)
                EXPECT_EQ(warn, inwarn) << c.what;
            else
                EXPECT_TRUE(warn.empty()) << c.what;
        }
        // Checked for both outcomes, so a refusal that still lets polynomial lines through fails
        // here.
        EXPECT_EQ(zmxpol_writes(macro), c.written) << c.what;
    }
}

// Row 16: a Zernike fit on an asphere prescription of odd powers or of order above 16 is
// written after a warning that goes to the warnings file for case 1 only.
TEST(ZmxPol, ZernikeOnAnAsphereBeyondOrder16IsWrittenAfterAWarning)
{
    // Order 18 is the first even order past the 16 that the capability table accepts; 0 has to
    // lead to the same warning.
    for (int aspmaxn : {0, 18}) {
        for (int lc : {1, 2}) {
            ZmxPolRun t;
            t.prescription(1, 32, 20.0, 0.0, {});
            t.ctx.surftab.aspmaxn[1] = aspmaxn;
            t.fitwith(10, 4, 4);
            const Lines macro = t.run(lc);
            EXPECT_TRUE(zmxpol_writes(macro));
            // The macro starts directly with the surface type. Unlike a refusal, this warning
            // leaves no trace in the macro.
            EXPECT_EQ(macro[0], "B$=\"SZERNSAG\"");
            const Lines want = lc == 1 ? Lines{" ", " **Warning: Zemax - does NOT support Zrn with ODD asph or asph order > 16",
                                               "   Polynomials written for SID=         101",
                                               "   may NOT be represented properly in Zemax", "   Alternative: use HitMap or NLTP"}
                                       : Lines{};
            EXPECT_EQ(t.warnings(), want);
        }
    }
}

// Each of the first three runs breaks one condition in an otherwise writable setup: the output
// mode, the node count, the fit type. Not even a warning block may appear in the macro then.
TEST(ZmxPol, GuardsWriteNothing)
{
    ZmxPolRun subonly;
    subonly.fitwith(10, 4, 4);
    subonly.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
    EXPECT_TRUE(subonly.run().empty());
    ZmxPolRun onenode;
    onenode.fitwith(10, 4, 4);
    onenode.ctx.model.nodcnt.perslot[1] = 1;
    EXPECT_TRUE(onenode.run().empty());
    ZmxPolRun notfitted;
    notfitted.fitwith(10, 4, 4);
    // This has to follow fitwith, which stores type 10 in the same field.
    notfitted.ctx.fitopts.fittype[1] = 0;
    EXPECT_TRUE(notfitted.run().empty());
    ZmxPolRun nosub;  // NOSUB writes the polynomial as ALL does
    nosub.fitwith(10, 4, 4);
    nosub.ctx.paramcopy.omacwrt = Omacwrt::NoSub;
    EXPECT_TRUE(zmxpol_writes(nosub.run()));
}

TEST(ZmxPol, ZernikeStandardSagLines)
{
    ZmxPolRun t;
    t.ctx.optunitfactor = 2.0;
    // The scale s is the wavelength times the unit factor, 0.25 x 2.
    t.ctx.solreals.wavelength = 0.25;  // s = 0.5
    t.fitwith(10, 2, 2, 20.0);
    const Lines l = t.run();
    // rows of a ZRN 2, 2 table: (0,0), (1,1), (2,0), (2,2); Noll numbers 1; 2, 3; 4; 6, 5
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[0], "B$=\"SZERNSAG\"");
    EXPECT_EQ(l[1], "SURP 005,TYPE,B$");
    EXPECT_EQ(l[2], "SURP 005,PARM,1,0");
    EXPECT_EQ(l[3], "SURP 005,EDVA,    6,  1");
    // The normalisation radius is a length and scales with the unit factor alone: 20 x 2 = 40.
    EXPECT_EQ(l[4], "SURP 005,EDVA, 4.000000000000000E+01,    2");
    // each value: coefficient x s / sqrt(n + 1) or / sqrt(2 (n + 1))
    for (int j = 0; j < t.tab.nzc; ++j) {
        // Five lines precede the values, so Noll number k stands at index 4 + k with data number k
        // + 2. Row (1,1) has coefficient 0.002 and Noll number 2: 0.002 x 0.5 / sqrt(4) = 0.0005,
        // at index 6 with data number 4.
        const TermRow& r = t.tab.rows[static_cast<std::size_t>(j)];
        const double g = r.m == 0 ? std::sqrt(r.n + 1.0) : std::sqrt(2.0 * (r.n + 1.0));
        // Covers only the four rows of this table and only their first places. Noll 3 and 5 belong
        // to the second places, which this loop does not compare.
        const int noll = r.n == 0 ? 1 : r.n == 1 ? 2 : r.m == 0 ? 4 : 6;
        const double v = t.coef[static_cast<std::size_t>(2 * j)] * 0.5 / g;
        EXPECT_EQ(l[static_cast<std::size_t>(4 + noll)], "SURP 005,EDVA," + fmt_e(v, 22, 15, 0, 1) + "," + fmt_i(noll + 2, 5)) << j;
    }
}

TEST(ZmxPol, RmsZernikesAreWrittenWithoutNormalisationFactor)
{
    ZmxPolRun t;
    t.fitwith(11, 1, 1);
    const Lines l = t.run();
    ASSERT_EQ(l.size(), 8u);
    // With type 11 the coefficients come out as fitted. Type 10 would halve the two tilt values,
    // since sqrt(2 (1 + 1)) = 2.
    EXPECT_EQ(l[5], "SURP 005,EDVA, 1.000000000000000E-03,    3");
    EXPECT_EQ(l[6], "SURP 005,EDVA, 2.000000000000000E-03,    4");
    EXPECT_EQ(l[7], "SURP 005,EDVA,-2.000000000000000E-03,    5");
}

TEST(ZmxPol, FringeZernikesFillAll37Values)
{
    ZmxPolRun t;
    t.fitwith(12, 6, 3);  // the Fringe groups 0 to 3: Fringe 1 to 16
    const Lines l = t.run();
    // Five leading lines plus 37 values, although the fit supplies only 16. The others are written
    // as zeros.
    ASSERT_EQ(l.size(), 5u + 37u);
    EXPECT_EQ(l[0], "B$=\"FZERNSAG\"");
    EXPECT_EQ(l[3], "SURP 005,EDVA,   37,  1");
    int nonzero = 0;
    for (int i = 1; i <= 37; ++i) {
        const std::string& line = l[static_cast<std::size_t>(4 + i)];
        // The last six characters are the comma and the data number in five columns. Fringe number
        // i belongs at i + 2.
        EXPECT_EQ(line.substr(line.size() - 6), "," + fmt_i(i + 2, 5));
        // The search text starts with the blank in the sign column, so it matches a positive zero
        // only. A value printed as minus zero would be counted as nonzero.
        nonzero += line.find(" 0.000000000000000E+00") == std::string::npos ? 1 : 0;
    }
    // Groups 0 to 3 hold 1 + 3 + 5 + 7 = 16 terms, and fitwith gives each fitted place a nonzero
    // value.
    EXPECT_EQ(nonzero, 16);
}

TEST(ZmxPol, EvenAsphereLandsOnEvenPowers)
{
    ZmxPolRun t;
    t.prescription(1, 0, 1.0, 0.0, {});
    t.fitwith(32, 4, 0);  // rows r^0, r^2, r^4
    const Lines l = t.run();
    // Power p goes to data number p + 2, and the count on the first data line is the highest
    // power, 4. Rows r^2 and r^4 carry 0.002 and 0.003, so these land on 4 and 6, with zeros for
    // powers 1 and 3 between them. The constant 0.001 is left out.
    EXPECT_EQ(l, (Lines{"B$=\"XOSPHERE\"", "SURP 005,TYPE,B$", "SURP 005,PARM,1,0", "SURP 005,EDVA,    4,  1",
                        "SURP 005,EDVA, 2.000000000000000E+01,    2", "SURP 005,EDVA, 0.000000000000000E+00,    3",
                        "SURP 005,EDVA, 2.000000000000000E-03,    4", "SURP 005,EDVA, 0.000000000000000E+00,    5",
                        "SURP 005,EDVA, 3.000000000000000E-03,    6"}));
}

TEST(ZmxPol, XyPolynomialLeavesOutTheConstant)
{
    ZmxPolRun t;
    t.fitwith(40, 1, 1);  // rows 1, x, y, ... of total degree up to 1
    const Lines l = t.run();
    // The constant's 0.001 does not appear and is not counted. The count is 2, and x and y follow
    // with 0.002 and 0.003 from data number 3 on.
    EXPECT_EQ(l, (Lines{"B$=\"XPOLYNOM\"", "SURP 005,TYPE,B$", "SURP 005,PARM,1,0", "SURP 005,EDVA,    2,  1",
                        "SURP 005,EDVA, 2.000000000000000E+01,    2", "SURP 005,EDVA, 2.000000000000000E-03,    3",
                        "SURP 005,EDVA, 3.000000000000000E-03,    4"}));
}

TEST(ZmxPol, YToroidGetsNoTypeLine)
{
    ZmxPolRun t;
    t.prescription(1, 5, 1.0, 0.0, {});
    t.fitwith(10, 1, 1);
    const Lines l = t.run();
    ASSERT_GE(l.size(), 2u);
    // The macro opens with the line that stands third for the other sag surfaces; both the B$
    // assignment and the TYPE line are absent. The count 3 covers Noll numbers 1 to 3 of a 1, 1
    // fit.
    EXPECT_EQ(l[0], "SURP 005,PARM,1,0");
    EXPECT_EQ(l[1], "SURP 005,EDVA,    3,  1");
}

TEST(ZmxPol, OffAxisSurfaceWritesItsOffsets)
{
    ZmxPolRun t;
    t.ctx.optunitfactor = 10.0;
    t.ctx.surftab.fcidmode[1] = FitFrame::Offset, t.ctx.surftab.offx[1] = 3.0, t.ctx.surftab.offy[1] = -1.5;
    t.fitwith(10, 1, 1);
    const Lines l = t.run();
    // Offsets are lengths and take the unit factor: 3 x 10 = 30 in parameter 9 and -1.5 x 10 = -15
    // in parameter 10, each written once.
    EXPECT_EQ(testing::countlines(l, "SURP 005,PARM, 3.000000000000000E+01, 9"), 1);
    EXPECT_EQ(testing::countlines(l, "SURP 005,PARM,-1.500000000000000E+01, 10"), 1);
}

// Chebyshev: the two lengths in optics units, and each coefficient divided by what
// Zemax multiplies it by, so that the value times the product of PARM 3 and 4 is the
// fitted coefficient in lens units.
TEST(ZmxPol, ChebyshevLines)
{
    for (int type : {52, 53}) {
        ZmxPolRun t;
        t.ctx.optunitfactor = 2.0;
        t.fitwith(type, 1, 1, 4.0, 5.0);  // rows (0,0), (1,0), (0,1), (1,1)
        const Lines l = t.run();
        // Three leading lines, two orders, two lengths and three coefficients. The constant row
        // (0,0) gets no line.
        ASSERT_EQ(l.size(), 10u) << type;
        EXPECT_EQ(l[0], "B$=\"CHEBYSHV\"");
        EXPECT_EQ(l[3], "SURP 005,PARM,       1,    1");
        EXPECT_EQ(l[4], "SURP 005,PARM,       1,    2");
        EXPECT_EQ(l[5], "SURP 005,PARM, 8.000000000000000E+00,    3");
        EXPECT_EQ(l[6], "SURP 005,PARM, 1.000000000000000E+01,    4");
        // The two families differ only in this divisor. For 52 it is the product of the scaled
        // lengths, 8 x 10 = 80, and for 53 it is the unit factor squared. The first coefficient,
        // 0.002 x 2, so becomes 0.00005 for 52 and 0.001 for 53.
        const double d = type == 52 ? 4.0 * 4.0 * 5.0 : 4.0;
        // Row i goes to parameter 12 + i, so the rows (1,0), (0,1) and (1,1) fill parameters 13 to
        // 15.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(l[static_cast<std::size_t>(6 + i)],
                      "SURP 005,PARM," + fmt_e(t.coef[static_cast<std::size_t>(2 * i)] * 2.0 / d, 22, 15, 0, 1) + "," + fmt_i(12 + i, 5));
    }
}

// Phase forms: the binary surfaces leave out the bias term (noted for every case) and
// carry 2 pi; the phase surface's code is parameter 0; the Zemax number is the phase
// surface's own.
TEST(ZmxPol, PhaseForms)
{
    for (int lc : {1, 2}) {
        ZmxPolRun t;
        t.ctx.surftab.diforder[1] = 1;
        // The lines must then address 009 and not the slot's own optic 005. Where this field is
        // left alone, as in the even asphere run below, they go to 005.
        t.ctx.surftab.difoptic[1] = 9;
        t.fitwith(40, 1, 1);
        const Lines l = t.run(lc, ZmxPolMode::Phase);
        // Values are the fitted coefficients times 2 pi: 0.002 gives 0.012566 and 0.003 gives
        // 0.018850. The radius stays 20 without that factor.
        EXPECT_EQ(l, (Lines{"B$=\"BINARY_1\"", "SURP 009,TYPE,B$", "SURP 009,PARM,           1,0", "SURP 009,PARM,0,9",
                            "SURP 009,EDVA,    2,  1", "SURP 009,EDVA, 2.000000000000000E+01,    2",
                            "SURP 009,EDVA, 1.256637061435917E-02,    3", "SURP 009,EDVA, 1.884955592153876E-02,    4"}));
        // The omitted bias is reported as fitted, 0.001 waves, without the 2 pi. LID carries the
        // case number, and case 2 gets the note as well.
        EXPECT_EQ(t.warnings(), (Lines{" ", " **Warning: Zemax representation of phase", "   polynomials IGNORES bias phase term.",
                                       "   Bias phase has been omitted.",
                                       "    SID=     101    LID=" + fmt_i(lc, 8) + "    Bias Phase(waves)=  1.0000E-03"}));
    }
    ZmxPolRun even;
    even.fitwith(32, 4, 0);
    const Lines e = even.run(1, ZmxPolMode::Phase);
    ASSERT_GE(e.size(), 7u);
    EXPECT_EQ(e[0], "B$=\"BINARY_2\"");
    // In phase form r^2 takes data number 3 with no zero for the odd power before it. The sag form
    // of the same fit puts r^2 at number 4.
    EXPECT_EQ(e[5], "SURP 005,EDVA, 1.256637061435917E-02,    3");  // r^2 next to the bias, times 2 pi
    ZmxPolRun refused;  // a phase fit of another family
    // Type 30 is accepted in surface mode but not in phase mode, so the refusal depends on the
    // mode as well as on the family.
    refused.fitwith(30, 4, 0);
    const Lines r = refused.run(1, ZmxPolMode::Phase);
    EXPECT_EQ(r, (Lines{" ", " **Warning: Zemax Phase must be Zernike, ASPHE or XY polynomials",
                        "   NO polynomials written for optic#=           5"}));
}

// A path-difference run writes phase types in surface form, coefficients in waves.
TEST(ZmxPol, PathDifferenceRunsWritePhaseTypesInWaves)
{
    ZmxPolRun t;
    t.ctx.runcontrol.soltype = SolType::Dndt;
    // A unit factor of 25.4 and a wavelength of 0.5 would multiply a sag coefficient by 12.7. The
    // value expected below is still 0.001, which shows that neither is applied, nor the 2 pi of
    // the binary surfaces.
    t.ctx.optunitfactor = 25.4;
    t.ctx.solreals.wavelength = 0.5;
    t.fitwith(11, 1, 1);
    const Lines l = t.run();
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "B$=\"SZERNPHA\"");
    EXPECT_EQ(l[2], "SURP 005,PARM,1,0");
    EXPECT_EQ(l[5], "SURP 005,EDVA, 1.000000000000000E-03,    3");
}

TEST(ZmxPol, SurfPntrDialectAddressesOnlyBySlot)
{
    ZmxPolRun t;
    // Switches the macro to the surf_pntr dialect, where the index in brackets is the slot, here
    // 1, and the optic number 5 appears nowhere.
    t.ctx.iparam[1] = 1;
    t.ctx.surftab.diforder[1] = 2;
    t.fitwith(40, 1, 1);
    const Lines l = t.run(1, ZmxPolMode::Phase);
    EXPECT_EQ(l, (Lines{"B$=\"BINARY_1\"", "SURP surf_pntr(001),TYPE,B$", "SURP surf_pntr(001),PARM,           2,0",
                        "SURP surf_pntr(001),PARM,0,9", "SURP surf_pntr(001),EDVA,    2,  1",
                        "SURP surf_pntr(001),EDVA, 2.000000000000000E+01,    2",
                        "SURP surf_pntr(001),EDVA, 1.256637061435917E-02,    3",
                        "SURP surf_pntr(001),EDVA, 1.884955592153876E-02,    4"}));
    ZmxPolRun cheb;
    cheb.ctx.iparam[1] = 1;
    cheb.fitwith(52, 1, 1, 4.0, 5.0);
    // Chebyshev has property lines of its own, so its prefix is checked separately. The B$
    // assignment addresses no surface and is passed over.
    for (const std::string& line : cheb.run()) {
        if (line.rfind("SURP", 0) == 0) {
            EXPECT_EQ(line.rfind("SURP surf_pntr(001),", 0), 0u) << line;
        }
    }
}

TEST(ZmxPol, CheckFileTable)
{
    ZmxPolRun t;
    t.ctx.paramcopy.check = 1;
    t.fitwith(30, 7, 0);  // powers 0 to 7: seven values after the constant
    t.run(2);
    const Lines c = t.check();
    ASSERT_EQ(c.size(), 3u);
    // The header carries the slot and then the case number.
    EXPECT_EQ(c[0], "$ ZMXPOL         1       2");
    // The lengths fit one leading column and 16 columns for each value with its comma: six values
    // give 1 + 6 x 16 = 97, and the seventh, without a comma, gives 1 + 15 = 16.
    EXPECT_EQ(c[1].size(), 97u);
    EXPECT_EQ(c[1].back(), ',');
    EXPECT_EQ(c[2].size(), 16u);  // the last, shorter line without the comma
    ZmxPolRun one;
    one.ctx.paramcopy.check = 1;
    // A fit of the constant alone has nothing to list, as the constant is left out. The table is
    // then the header and one empty line.
    one.fitwith(40, 0, 0);
    one.run();
    EXPECT_EQ(one.check(), (Lines{"$ ZMXPOL         1       1", ""}));
}

TEST(ZmxPol, PrescriptionOfTheFittedFamilyIsAdded)
{
    for (int lc : {1, 2}) {
        ZmxPolRun t;
        // The terms are not in the order of the table rows, so each has to be matched by its
        // powers. Both the prescription and the fit use 10 as their length, so the expected sum
        // needs no rescaling.
        t.prescription(1, 40, 10.0, 0.0, {{1, 0, 0.5}, {0, 1, -0.25}, {2, 0, 1e-3}, {0, 0, 1e-3}});
        t.fitwith(40, 2, 2, 10.0);
        const Lines l = t.run(lc);
        ASSERT_GE(l.size(), 8u);
        EXPECT_EQ(l[0], "! SurPoly Coeff added to Fitted Coeff for following");
        EXPECT_EQ(l[1], "! SurPoly renormalized to Fnorm and scaled to zpl units");
        // Two remark lines and five leading lines put the x term at index 7. It holds the fitted
        // 0.002 plus the prescribed 0.5.
        EXPECT_EQ(l[7], "SURP 005,EDVA," + fmt_e(t.coef[2] + 0.5, 22, 15, 0, 1) + ",    3");
        // The addition is made for both cases; only the notice in the warnings file is limited to
        // case 1.
        const Lines want = lc == 1 ? Lines{" ", " **Warning: Fitted Poly added to Prescription",
                                           "   when written to ZPL file for SID=         101"}
                                   : Lines{};
        EXPECT_EQ(t.warnings(), want);
    }
    ZmxPolRun refused;  // a prescription term above the fit orders: nothing for the surface
    // The term x^3 has no row in a fit of order 2, so it cannot be merged. Writing the rest would
    // lose part of the prescription.
    refused.prescription(1, 40, 10.0, 0.0, {{3, 0, 0.5}});
    refused.fitwith(40, 2, 2, 10.0);
    for (const std::string& line : refused.run()) EXPECT_NE(line.rfind("SURP", 0), 0u) << line;
}

// An XY prescription of tilt alone under a Zernike fit becomes Zernike tilt (once); with a
// constant term it stays XY and the fit is refused.
TEST(ZmxPol, XyTiltPrescriptionBecomesZernikeTilt)
{
    for (int fit : {10, 11}) {
        ZmxPolRun t;
        // A constant of 1e-21 counts as none, so this is still a prescription of tilt alone. The
        // run further down with 1e-19 is not.
        t.prescription(1, 40, 1.0, 25.0, {{0, 0, 1e-21}, {1, 0, 2e-4}, {0, 1, -1e-4}});
        t.fitwith(fit, 2, 2, 25.0);
        // The conversion takes place inside this call and changes the surface table itself, so the
        // checks on that table have to come after it.
        const Lines l = t.run();
        // A reference, so that the check after the second run sees the current table and not an
        // earlier copy.
        const SurfTab& st = t.ctx.surftab;
        EXPECT_EQ(st.geomtype[1], fit);
        EXPECT_EQ(st.xytiltzrn[1], 1);
        EXPECT_EQ(st.normlen[1], 25.0);
        EXPECT_EQ(st.npolycoef[1], 3);
        // The tilt term of type 11 contains the factor sqrt(2 (1 + 1)) = 2, so its coefficient is
        // halved. The x tilt 2e-4 over the radius 25 gives 0.005 for type 10 and 0.0025 for type
        // 11.
        const double div = fit == 11 ? 2.0 : 1.0;
        EXPECT_DOUBLE_EQ(st.polycoef[1][2], 2e-4 * 25.0 / div);
        EXPECT_DOUBLE_EQ(st.polycoef[1][3], -1e-4 * 25.0 / div);
        // Coefficients count from 1, with the constant first. The tiny 1e-21 is dropped to an
        // exact zero.
        EXPECT_EQ(st.polycoef[1][1], 0.0);
        EXPECT_TRUE(zmxpol_writes(l));
        EXPECT_EQ(l[0], "! SurPoly Coeff added to Fitted Coeff for following");
        // Converting a second time would multiply the tilt by 25 again.
        t.run(2);  // a later call finds the Zernike prescription as it stands
        EXPECT_DOUBLE_EQ(st.polycoef[1][2], 2e-4 * 25.0 / div);
    }
    ZmxPolRun stays;
    stays.prescription(1, 40, 1.0, 25.0, {{0, 0, 1e-19}, {1, 0, 2e-4}});
    stays.fitwith(10, 2, 2, 25.0);
    const Lines l = stays.run();
    EXPECT_EQ(stays.ctx.surftab.geomtype[1], 40);
    // Index 0 is the blank line that opens a refusal block, so the warning text is at 1.
    EXPECT_EQ(l[1], " **Warning: Zemax - Only XY poly supported for XY surfaces");
}

// The values a standard Zernike sag surface gets at its extra data 3, 4, ... (the same
// ordering feeds the biconic and anamorphic surfaces).
std::vector<std::string> zmxpol_szernvalues(int fit, int n, int m, double k = 1.0)
{
    ZmxPolRun plain;
    plain.ctx.optunitfactor = k;
    plain.prescription(1, 1, 1.0, 0.0, {});
    plain.fitwith(fit, n, m);
    std::vector<std::string> v;
    // A value line has 42 characters: a prefix of 14, the value in 22, a comma and the data number
    // in 5. The count line is shorter and drops out by its length; the radius line has the same
    // length and drops out by its number 2.
    for (const std::string& l : plain.run())
        if (l.rfind("SURP 005,EDVA,", 0) == 0 && l.size() == 42 && l.substr(37) != "    2") v.push_back(l.substr(14, 22));
    return v;
}

TEST(ZmxPol, BiconicZernikeSurfaceInBothDialects)
{
    for (int fit : {10, 11}) {
        // The expected value texts come from a separate run on a plain surface, always in the
        // optic-number dialect. This test therefore checks placement and order, while the values
        // themselves are checked in the sag tests.
        const std::vector<std::string> w = zmxpol_szernvalues(fit, 2, 2);
        ASSERT_GE(w.size(), 4u);
        for (bool pntr : {false, true}) {
            ZmxPolRun t;
            t.ctx.iparam[1] = pntr ? 1 : 0;
            t.ctx.paramcopy.check = 1;
            t.prescription(1, 2, 1.0, 0.0, {});
            t.fitwith(fit, 2, 2);
            const Lines l = t.run();
            const std::string nnn = pntr ? "SURP surf_pntr(001)" : "SURP 005";
            Lines want{"B$=\"BICONICZ\"", nnn + ",TYPE,B$"};
            // The dialects differ in the leading data too: surf_pntr writes a 1 to data number 210
            // and the radius to data number 4, while the other form puts the term count and the
            // radius into parameters 3 and 4.
            if (pntr) {
                want.push_back(nnn + ",EDVA,    1,  210");
                want.push_back(nnn + ",EDVA, 2.000000000000000E+01,    4");
            } else {
                want.push_back(nnn + ",PARM," + fmt_i(static_cast<int>(w.size()), 4) + ", 3");
                want.push_back(nnn + ",PARM, 2.000000000000000E+01, 4");
            }
            // The Zernike values start at data number 33 in both dialects.
            for (std::size_t i = 0; i < w.size(); ++i) want.push_back(nnn + ",EDVA," + w[i] + "," + fmt_i(33 + static_cast<int>(i), 5));
            EXPECT_EQ(l, want) << fit << " " << pntr;
            EXPECT_TRUE(t.check().empty());  // no check-file table
        }
    }
}

TEST(ZmxPol, AnamorphicUserSurfaceInBothDialects)
{
    const std::vector<std::string> w = zmxpol_szernvalues(10, 2, 2, 2.0);
    for (bool pntr : {false, true}) {
        ZmxPolRun t;
        t.ctx.iparam[1] = pntr ? 1 : 0;
        t.ctx.optunitfactor = 2.0;
        t.ctx.paramcopy.check = 1;
        t.prescription(1, 3, 1.0, 0.0, {});
        SurfTab& st = t.ctx.surftab;
        // A zero radius of curvature stands for a flat and must give curvature 0, not a division
        // by zero. The other direction gives 1 / (50 x 2) = 0.01. Conics have no unit and are
        // written unchanged.
        st.roc[1] = 0.0, st.rocy[1] = 50.0, st.conic[1] = -1.0, st.conicy[1] = 0.5;
        st.offx[1] = 3.0, st.offy[1] = -4.0;
        // Entries of first index 2 and 5 only, another surface's entry, an index outside
        // 2-5, and a later index-2 entry that replaces the first.
        const struct {
            int sid, n, m;
            double a, b;
        } entries[] = {{101, 2, 0, 9.0, 9.5}, {101, 5, 1, 4.0, 8.0}, {102, 3, 0, 7.0, 7.0}, {101, 6, 0, 6.0, 6.0},
                       {101, 2, 3, 1.0, 5.0}};
        int e = 0;
        for (const auto& x : entries) {
            // The entries are stored from index 1 on, so e ends as their number, 5, and serves as
            // the card count below.
            const auto se = static_cast<std::size_t>(++e);
            t.ctx.surfpoly.sid[se] = x.sid, t.ctx.surfpoly.n[se] = x.n, t.ctx.surfpoly.m[se] = x.m;
            t.ctx.surfpoly.coef[se] = x.a, t.ctx.surfpoly.coef2[se] = x.b;
        }
        t.ctx.cardcounts.surpoly = e;
        t.fitwith(10, 2, 2);
        // Values are in lens units: twice the FE values here.
        Lines l = t.run();
        const std::string nnn = pntr ? "SURP surf_pntr(001)" : "SURP 005";
        // Lines of this surface have a blank after the comma, unlike those of the other types. A
        // prefix test written for one form does not match the other.
        Lines want{nnn + ", SDLL, marvex_zemax_anamr_szrn.dll", nnn + ", TYPE, USERSURF", nnn + ", PARM, 1,0"};
        // In the surf_pntr dialect the curvatures and conics, parameters 1 to 4, are not written;
        // the lines go on with parameter 5.
        if (!pntr) {
            want.push_back(nnn + ", PARM, 0.000000000000000E+00, 1");
            want.push_back(nnn + ", PARM, 1.000000000000000E-02, 2");
            want.push_back(nnn + ", PARM,-1.000000000000000E+00, 3");
            want.push_back(nnn + ", PARM, 5.000000000000000E-01, 4");
        }
        // Offsets and radius are scaled by 2: 3 gives 6, -4 gives -8 and 20 gives 40.
        want.push_back(nnn + ", PARM, 6.000000000000000E+00, 5");
        want.push_back(nnn + ", PARM,-8.000000000000000E+00, 6");
        want.push_back(nnn + ", PARM, 4.000000000000000E+01, 7");
        want.push_back(nnn + ", PARM," + fmt_i(static_cast<int>(w.size()), 4) + ", 8");
        // Data 1 to 4 take the first coefficients of indices 2 to 5, and data 5 to 8 the second
        // ones. Index 2 ends with 1 and 5 from its later entry, index 5 has 4 and 8, and indices 3
        // and 4 stay 0 because the only entry with index 3 belongs to SID 102. The unit factor is
        // not applied to them.
        const char* extra[] = {" 1.000000000000000E+00", " 0.000000000000000E+00", " 0.000000000000000E+00",
                               " 4.000000000000000E+00", " 5.000000000000000E+00", " 0.000000000000000E+00",
                               " 0.000000000000000E+00", " 8.000000000000000E+00"};
        for (int i = 1; i <= 8; ++i) want.push_back(nnn + ", EDVA," + extra[i - 1] + "," + fmt_i(i, 5));
        // The Zernike values scale with the lens unit as the sag surface's do.
        for (std::size_t i = 0; i < w.size(); ++i) want.push_back(nnn + ", EDVA," + w[i] + "," + fmt_i(9 + static_cast<int>(i), 5));
        EXPECT_EQ(l, want) << pntr;
        EXPECT_TRUE(t.check().empty());
    }
}

}  // namespace
}  // namespace marvex
