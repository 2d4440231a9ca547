// Zemax phase macros of gratings and diffractive surfaces: the linear grating's tilt and
// the nominal phase polynomial combined with the fitted diffractive path change, the nominal
// phase re-expressed at another normalising radius, the refusal messages, the report block,
// and the kind-21 and kind-22 macros of a fitting run built in memory.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "optics/zmxgrating.hpp"
#include "optics/zmxphase.hpp"
#include "zmxrunfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

constexpr int kZpItem = 5;            // the phase fit item of the grating on slot 1
constexpr double kZpWave = 5e-4;      // analysis wavelength, FE units
constexpr double kZpSpacing = 0.01;   // grating line spacing, FE units
constexpr double kZpRf = 20.0;        // phase fit normalising radius

// Slot 1 as a grating (order 1) whose diffractive path change is fitted on item 5.
struct ZmxPhaseRun : testing::ZmxDriverRun {
    TermTab tab;
    // Case 1 as fitted, in pairs: the cosine coefficient of row j at 2j, the sine coefficient at
    // 2j + 1.
    std::vector<double> coef;

    ZmxPhaseRun()
    {
        // Fit items are numbered from 1 but stored from 0, so item 5 is fits[4]; the vector must
        // reach that far before the slot is fitted.
        fits.resize(kZpItem);
        ctx.solreals.wavelength = kZpWave;
        ctx.cardcounts.grating = 1;
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.radcor = 0;
        SurfTab& st = ctx.surftab;
        st.diforder[1] = 1;
        st.gratslot[1] = kZpItem;
        st.grspacing[1] = kZpSpacing;
        // Unit length and in the surface plane, so its parts 0.6 and 0.8 are directly the shares
        // of the tilt in x and y.
        st.grnormal[1] = {0.6, 0.8, 0.0};
        st.difwave[1] = kZpWave;  // SURGRT keeps the analysis wavelength as the construction wavelength
        st.gratfactor[1] = 1.0;
        // The number in the "SURP 007" lines of the macros; the grid file name uses the optics
        // number of the slot instead, s005.
        st.difoptic[1] = 7;
        ctx.io.open(ctx.units.macro, dir.file("macro.zpl"), FileStatus::Unknown);
    }
    // The phase fit of family `type`; coefficient place p in case c is 0.001 (p + 1) (c + 1).
    void phasefit(int type, int n, int m, double rf = kZpRf)
    {
        fitslot(kZpItem, type, n, m, rf, [](int p, int c) { return 0.001 * (p + 1) * (c + 1); });
        tab = fits[kZpItem - 1].terms;
        coef = zmxcoef(run(), kZpItem, 1);
    }
    // Fills the phase polynomial table from entry 1 with terms of surface 101, the one in slot 1.
    // An empty list still sets the family and radius, which is how the refusal test declares a
    // family without any term.
    void nominal(int type, double rn, const std::vector<testing::PolyTerm>& terms)
    {
        ctx.surftab.phasetype[1] = type;
        ctx.surftab.phasenorm[1] = rn;
        int e = 0;
        for (const testing::PolyTerm& t : terms) {
            const auto se = static_cast<std::size_t>(++e);
            ctx.phasepoly.sid[se] = 101, ctx.phasepoly.n[se] = t.n, ctx.phasepoly.m[se] = t.m;
            ctx.phasepoly.coef[se] = t.a, ctx.phasepoly.coef2[se] = t.b;
        }
        ctx.cardcounts.sphapol = e;
    }
    // zmxgrating on case 1: the status and the additions to each term (by orders).
    int grate(std::map<std::pair<int, int>, std::pair<double, double>>& added, int kind = 21)
    {
        // zmxgrating changes the coefficients in place, so it gets a copy and coef remains the
        // baseline for the differences.
        std::vector<double> c = coef;
        ZmxGratingCall g;
        g.kind = static_cast<OptFileKind>(kind), g.lc = 1, g.slot = 1, g.fititem = kZpItem, g.terms = &tab;
        const int status = zmxgrating(ctx, g, c);
        for (int j = 0; j < tab.nzc; ++j) {
            const TermRow& r = tab.rows[static_cast<std::size_t>(j)];
            added[{r.n, r.m}] = {c[static_cast<std::size_t>(2 * j)] - coef[static_cast<std::size_t>(2 * j)],
                                 c[static_cast<std::size_t>(2 * j + 1)] - coef[static_cast<std::size_t>(2 * j + 1)]};
        }
        return status;
    }
    // Rewinds the warning unit first, because after the run it stands behind the last line
    // written.
    std::vector<std::string> warnlines()
    {
        std::vector<std::string> all;
        std::string w;
        ctx.io.rewind(ctx.units.warn);
        while (ctx.io.read(ctx.units.warn, w)) all.push_back(w);
        return all;
    }
};

// Sums absolute values so that additions of opposite sign cannot cancel. A test that finds the
// total equal to the tilt alone has shown that no other term changed. Lookups with added[...]
// insert zeros for absent orders, which leaves the sum as it is.
double zp_sum(const std::map<std::pair<int, int>, std::pair<double, double>>& added, bool sine)
{
    double s = 0.0;
    for (const auto& [nm, v] : added) s += std::fabs(sine ? v.second : v.first);
    return s;
}

TEST(ZmxGrating, LinearGratingAddsItsPeriodsAcrossTheRadiusToTheTilt)
{
    // (family, grating vector, x and y additions on the tilt terms); e x R_f / (2 d) waves.
    struct Case {
        const char* name;
        int type;
        std::array<double, 3> g;
        double ax, ay;
    };
    // 20 / (2 x 0.01) = 1000, so the vector part 0.6 gives 600 waves of tilt under ZRN1 and 1200
    // under ZFR. Under XY it gives 20 x 1200 = 24000, which is 0.6 R_f^2 / d.
    const double half = kZpRf / (2.0 * kZpSpacing);  // 1000 periods across half the diameter
    const Case cases[] = {
        {"ZRN1 in the surface plane", 11, {0.6, 0.8, 0.0}, 0.6 * half, 0.8 * half},
        {"ZRN1 length ignored", 11, {3.0, 4.0, 0.0}, 0.6 * half, 0.8 * half},
        {"ZFR twice ZRN1", 12, {0.6, 0.8, 0.0}, 1.2 * half, 1.6 * half},
        {"ZRN1 vector out of the plane", 11, {0.6, 0.0, 0.8}, 0.6 * half, 0.0},
        {"ZRN1 vector normal to the surface", 11, {0.0, 0.0, 1.0}, 0.0, 0.0},
        {"XY with q = R_f", 40, {0.6, 0.8, 0.0}, kZpRf * 1.2 * half, kZpRf * 1.6 * half},
        {"XY normal to the surface", 40, {0.0, 0.0, 2.0}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        ZmxPhaseRun t;
        t.ctx.surftab.grnormal[1] = c.g;
        // Differs from R_f = 20 on purpose: the tilt of a linear grating must follow the radius of
        // the fit, not this one.
        t.ctx.surftab.phasenorm[1] = 10.0;
        t.phasefit(c.type, 3, 3);
        std::map<std::pair<int, int>, std::pair<double, double>> added;
        ASSERT_EQ(t.grate(added), 0) << c.name;
        // XY keeps the tilt in two terms, x in (1,0) and y in (0,1), both as first coefficients.
        // The Zernike families keep it in the one term (1,1), x as cosine and y as sine.
        if (c.type == 40) {
            EXPECT_NEAR(added[std::pair(1, 0)].first, c.ax, 1e-9 * (1.0 + c.ax)) << c.name;
            EXPECT_NEAR(added[std::pair(0, 1)].first, c.ay, 1e-9 * (1.0 + c.ay)) << c.name;
            EXPECT_NEAR(zp_sum(added, false), std::fabs(c.ax) + std::fabs(c.ay), 1e-9 * (1.0 + c.ax + c.ay)) << c.name;
            // The XY family has no sine coefficients: they are cleared.
            for (int j = 0; j < t.tab.nzc; ++j) {
                const TermRow& r = t.tab.rows[static_cast<std::size_t>(j)];
                // The addition is new minus old, so a coefficient set to zero shows as exactly the
                // negative of the fitted one.
                EXPECT_EQ(added[std::pair(r.n, r.m)].second, -t.coef[static_cast<std::size_t>(2 * j + 1)]);
            }
        } else {
            EXPECT_NEAR(added[std::pair(1, 1)].first, c.ax, 1e-9 * (1.0 + c.ax)) << c.name;
            EXPECT_NEAR(added[std::pair(1, 1)].second, c.ay, 1e-9 * (1.0 + c.ay)) << c.name;
            EXPECT_NEAR(zp_sum(added, false) + zp_sum(added, true), std::fabs(c.ax) + std::fabs(c.ay), 1e-9 * (1.0 + c.ax + c.ay))
                << c.name;
        }
    }
}

TEST(ZmxGrating, XYFactorIsOneForAUnitRadius)
{
    ZmxPhaseRun t;
    t.ctx.surftab.phasenorm[1] = 10.0;
    // With R_f = 1 the factor R_f^2 drops out and the tilt is e / d = 0.6 / 0.01 = 60 waves.
    t.phasefit(40, 2, 2, 1.0);
    std::map<std::pair<int, int>, std::pair<double, double>> added;
    ASSERT_EQ(t.grate(added), 0);
    EXPECT_NEAR(added[std::pair(1, 0)].first, 0.6 / kZpSpacing, 1e-9);
}

TEST(ZmxGrating, ReportBlockForKind21WithDiagprt)
{
    // Both kinds combine the grating and return 0, but the block is expected in the report of kind
    // 21 and absent for kind 22.
    for (int kind : {21, 22}) {
        ZmxPhaseRun t;
        t.ctx.outopts.diagprt = 1;
        t.phasefit(11, 1, 1);
        std::map<std::pair<int, int>, std::pair<double, double>> added;
        ASSERT_EQ(t.grate(added, kind), 0);
        const Lines r = t.report();
        // The spacing is printed in waves, 0.01 / 5e-4 = 20, and the tilt as 0.6 and 0.8 times
        // 1000.
        const std::vector<std::string> want{"  " + std::string(78, '-'),
                                            "  Linear grating effect added to above tilt term",
                                            "  before being sent to zpl file",
                                            "  SID =     101  Loadcase=       1",
                                            "  d effective   (waves)=  0.2000E+02",
                                            "  Grating tilt  (waves)=  0.6000E+03    0.8000E+03",
                                            "  Diffractive Delta-OPD added to Nominal phase poly",
                                            "  lamda-c  =  0.5000E-03",
                                            "  Combined and scaled Poly coefficients",
                                            "     K  N  M    Anm        Bnm"};
        for (const std::string& l : want) EXPECT_EQ(testing::contains(r, l), kind == 21) << kind << ": " << l;
        if (kind == 21) {
            // One line per term; the tilt row carries the combined pair.
            EXPECT_TRUE(testing::contains(r, fmt("(3X,3I3,2E11.4)", {2, 1, 1, t.coef[2] + 600.0, t.coef[3] + 800.0})));
        }
    }
}

TEST(ZmxGrating, AsphereFitOfALinearGratingIsRefused)
{
    // Neither family may carry the tilt of a linear grating. The message goes to the warning unit
    // and, word for word, into the macro, and status 1 tells the caller to write no polynomial.
    for (int type : {32, 44}) {
        ZmxPhaseRun t;
        t.phasefit(type, 4, type == 44 ? 2 : 0);
        std::map<std::pair<int, int>, std::pair<double, double>> added;
        EXPECT_EQ(t.grate(added), 1);
        const Lines c{" ", " **Error: Can only write phase surface for", "   linear gratings if fit with XY or Zernike",
                      "   phase polynomials", "   NO polynomials written for SID=         101"};
        EXPECT_EQ(t.warnlines(), c);
        EXPECT_EQ(t.macro(), c);
    }
}

TEST(ZmxGrating, SubtractedOnlyMacrosCombineNothing)
{
    ZmxPhaseRun t;
    t.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
    t.phasefit(11, 2, 2);
    std::map<std::pair<int, int>, std::pair<double, double>> added;
    // Status 1 is also the answer when there is nothing to combine, so it does not by itself mean
    // an error. The coefficients must come back exactly as fitted.
    EXPECT_EQ(t.grate(added), 1);
    EXPECT_EQ(zp_sum(added, false) + zp_sum(added, true), 0.0);
}

// The nominal phase at Rn and its re-expression at Rf = 2 Rn agree everywhere.
TEST(ZmxGrating, NominalPhaseReExpressedAtTheFitRadiusIsTheSamePhase)
{
    const double rn = 10.0, rho = 2.0;
    struct Case {
        int type;
        std::vector<testing::PolyTerm> terms;
    };
    const Case cases[] = {
        {11, {{1, 1, 0.3, -0.2}, {2, 0, 0.5, 0.0}, {3, 1, 0.7, 0.4}, {4, 0, -0.6, 0.0}, {4, 2, 0.2, 0.1}}},
        {10, {{3, 1, 0.7, 0.4}, {4, 0, -0.6, 0.0}, {6, 2, 0.1, -0.3}}},
        {12, {{3, 1, 0.7, 0.4}, {4, 0, -0.6, 0.0}}},
        {40, {{1, 1, 0.25, 0.0}, {2, 1, -0.5, 0.0}}},
        {32, {{2, 0, 0.25, 0.0}, {4, 0, -0.5, 0.0}}},
    };
    for (const Case& c : cases) {
        std::vector<testing::PolyTerm> moved;
        // One term may come back as several, and two source terms may yield the same orders, so
        // moved can hold duplicates. They count as a sum, as in the tilt loop below.
        for (const testing::PolyTerm& t : c.terms)
            for (const ZmxPhaseTerm& r : zmxrenormphase(c.type, t.n, t.m, t.a, t.b, rho)) moved.push_back({r.n, r.m, r.a, r.b});
        // The radial part of coma shows why: 3(2r)^3 - 2(2r) = 8(3r^3 - 2r) + 12r, so doubling the
        // radius leaves a tilt that scaling by rho^n alone would lose.
        if (c.type == 11) {
            // The coma's tilt survives: the tilt term changes by more than rho^1.
            double tilt = 0.0;
            for (const testing::PolyTerm& t : moved)
                if (t.n == 1 && t.m == 1) tilt += t.a;
            EXPECT_GT(std::fabs(tilt - rho * 0.3), 0.1);
        }
        if (c.type == 40) {
            // Monomials only scale, by rho^(n+m): the first term, x y, gets 2^2 = 4 times its
            // coefficient.
            EXPECT_DOUBLE_EQ(moved[0].a, 4.0 * 0.25);
        }
        double worst = 0.0;
        // The square root spreads the 300 points evenly over the area of the larger disc, so most
        // lie beyond Rn, where a wrong high-order term shows most.
        for (int i = 0; i < 300; ++i) {
            const double r = rn * rho * std::sqrt((i + 0.5) / 300.0), a = 2.399963229728653 * i;  // golden-angle spiral
            const double x = r * std::cos(a), y = r * std::sin(a);
            const double before = testing::polyvalue(c.type, rn, 0.0, c.terms, x, y);
            const double after = testing::polyvalue(c.type, rn * rho, 0.0, moved, x, y);
            worst = std::max(worst, std::fabs(before - after) / (1.0 + std::fabs(before)));
        }
        EXPECT_LT(worst, 1e-12) << c.type;
    }
}

TEST(ZmxGrating, NominalPhaseIsAddedInWavesOfTheConstructionWavelength)
{
    // Rf = Rn: added unscaled, divided by u and lambda-c; Rf = 2 Rn: a first-order term doubles.
    for (double rf : {10.0, 10.004, 20.0}) {
        // 10.004 is 0.04 % off the nominal radius and counts as equal: the terms must be added
        // unscaled, to within 1e-9, and without a warning.
        ZmxPhaseRun t;
        t.ctx.surftab.gratfactor[1] = 4.0;
        t.ctx.surftab.difwave[1] = 2.5e-4;
        t.nominal(11, 10.0, {{1, 1, 0.3, -0.2}, {2, 2, 0.5, 0.25}});
        t.phasefit(11, 2, 2, rf);
        std::map<std::pair<int, int>, std::pair<double, double>> added;
        ASSERT_EQ(t.grate(added), 0);
        // One unit of nominal phase is 1 / (4 x 2.5e-4) = 1000 waves, so 0.3 adds 300 at equal
        // radii and 600 at twice the radius, while the second-order 0.5 goes from 500 to 2000. The
        // expected tilt holds nothing of the line spacing: with a nominal phase given, the linear
        // grating's tilt is not added.
        const double p = rf == 20.0 ? 2.0 : 1.0, per = 1.0 / 4.0 / 2.5e-4;
        EXPECT_NEAR(added[std::pair(1, 1)].first, p * 0.3 * per, 1e-9) << rf;
        EXPECT_NEAR(added[std::pair(1, 1)].second, -p * 0.2 * per, 1e-9) << rf;
        EXPECT_NEAR(added[std::pair(2, 2)].first, p * p * 0.5 * per, 1e-9) << rf;
        EXPECT_NEAR(added[std::pair(2, 2)].second, p * p * 0.25 * per, 1e-9) << rf;
        EXPECT_EQ(added[std::pair(2, 0)].first, 0.0) << rf;
        EXPECT_TRUE(t.warnlines().empty()) << rf;
    }
}

TEST(ZmxGrating, NominalTermWithoutAFittedTermIsReported)
{
    ZmxPhaseRun t;
    t.nominal(11, 10.0, {{1, 1, 0.3, 0.0}, {3, 1, 0.7, 0.0}});
    // The fit stops at order 2, so the nominal (3,1) has no row to go to. Because the radius
    // doubles, that term also yields a tilt, and this part does have a row.
    t.phasefit(11, 2, 2, 20.0);
    std::map<std::pair<int, int>, std::pair<double, double>> added;
    ASSERT_EQ(t.grate(added), 0);
    const std::vector<ZmxPhaseTerm> coma = zmxrenormphase(11, 3, 1, 0.7, 0.0, 2.0);
    ASSERT_EQ(coma.size(), 2u);
    // The coma itself is dropped with a warning, but its tilt, second in the list from
    // zmxrenormphase, is still added to the doubled nominal tilt. The status stays 0.
    EXPECT_NEAR(added[std::pair(1, 1)].first, (2.0 * 0.3 + coma[1].a) / kZpWave, 1e-6);
    EXPECT_EQ(t.warnlines(), (Lines{" ", " **Warning: Nominal phase term has no fitted term",
                                    "   NOT written to ZPL file for SID=         101", "   orders N=    3  M=    1"}));
}

// ---- the phase macros of a run ----

std::string zp_file(int kind, int lc) { return std::string(kind == 21 ? "job_zmx_dif" : "job_zmx_dif_grd") + "_c00" + std::to_string(lc) + ".zpl"; }

// Matches the start of a line, for lines whose numbers a test does not want to spell out in full.
bool zp_has(const Lines& l, const std::string& prefix)
{
    for (const std::string& x : l)
        if (x.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(ZmxPhase, NoPhaseMacroOutsideLinearFitRunsWithGratings)
{
    struct Case {
        const char* name;
        int grating, radcor;
        SolType sol;
    };
    const Case cases[] = {{"no grating", 0, 0, SolType::Fit},     {"radcor NL", 1, 1, SolType::Fit},
                          {"radcor NLTP", 1, 2, SolType::Fit},    {"not FIT", 1, 0, SolType::Dndt},
                          {"radcor NONE writes", 1, -1, SolType::Fit}};
    for (const Case& c : cases) {
        ZmxPhaseRun t;
        t.phasefit(11, 2, 2);
        // The case's settings replace those of the constructor after the fit is in place, so the
        // cases differ in nothing but these three switches.
        t.ctx.cardcounts.grating = c.grating;
        t.ctx.runcontrol.radcor = c.radcor;
        t.ctx.runcontrol.soltype = c.sol;
        zmxphase(t.ctx, t.run(), 0);
        // The expectation hangs on the text of the case name: renaming that case without changing
        // this line turns it into one that expects no file.
        const bool wants = std::string(c.name) == "radcor NONE writes";
        EXPECT_EQ(t.exists(zp_file(21, 1)), wants) << c.name;
        EXPECT_EQ(t.exists(zp_file(21, 2)), wants) << c.name;
        // No grid is requested in any of these runs, so kind 22 is absent even where kind 21 is
        // written.
        EXPECT_FALSE(t.exists(zp_file(22, 1))) << c.name;
    }
}

TEST(ZmxPhase, PolynomialInKind21AndGridImportInKind22)
{
    ZmxPhaseRun t;
    t.phasefit(11, 2, 2);
    // The grid macro needs the request in three places: the flag of the slot, the count hitout,
    // and an entry of kind 9 for surface 101.
    t.ctx.surftab.hitdiff[1] = 1;
    t.ctx.cardcounts.hitout = 1;
    t.ctx.hitreq.sid[1] = 101, t.ctx.hitreq.kind[1] = 9;
    zmxphase(t.ctx, t.run(), 0);
    for (int lc : {1, 2}) {
        const Lines poly = t.zpl(zp_file(21, lc));
        testing::expectzplsyntax(poly, "kind 21", true, false);
        EXPECT_TRUE(testing::contains(poly, "B$=\"SZERNPHA\""));
        EXPECT_TRUE(testing::contains(poly, "SURP 007,PARM,           1,0"));
        EXPECT_FALSE(zp_has(poly, "IMPORTEXTRADATA"));
        const Lines grid = t.zpl(zp_file(22, lc));
        testing::expectzplsyntax(grid, "kind 22", true, false);
        EXPECT_TRUE(testing::contains(grid, "B$=\"GRID_PHA\""));
        EXPECT_TRUE(testing::contains(grid, "B$ = \"job_dif_grd_s005_c00" + std::to_string(lc) + ".dat\""));
        EXPECT_FALSE(testing::contains(grid, "B$=\"SZERNPHA\""));
    }
    // The tilt of the grating reached the macro: the ZRN1 tilt pair (Zemax terms 2 and 3)
    // holds fit plus 600 and 800 waves.
    const Lines poly = t.zpl(zp_file(21, 1));
    // The fitted 0.003 and 0.004 are added to 600 and 800 waves, giving 600.003 and 800.004, so
    // the leading digits are enough to prove that the tilt arrived.
    EXPECT_TRUE(zp_has(poly, "SURP 007,EDVA, 6.00"));
    EXPECT_TRUE(zp_has(poly, "SURP 007,EDVA, 8.00"));
}

TEST(ZmxPhase, RefusedSurfacesGetTheirMessageInBothFiles)
{
    const std::string none = "   NO polynomials written for SID=         101";
    struct Case {
        const char* name;
        // ptype, n and m describe the fit; qtype is the family of the nominal phase, with 0 for
        // none, which leaves a linear grating.
        int ptype, n, m, qtype;
        Lines warn, macro;
    };
    const Lines a{" ", " **Error: Input Phase poly are NOT same type", "   as the Phase fitted polynomials", none};
    const Lines c{" ", " **Error: Can only write phase surface for", "   linear gratings if fit with XY or Zernike",
                  "   phase polynomials", none};
    const Case cases[] = {
        {"A: nominal of another family", 11, 2, 2, 40, a, a},
        {"B: standard ZRN", 10, 2, 2, 10,
         {" ", " **Error: Zemax only allows following polys", "   for PHASE surface ZRN1,ZFR,ASPHE,XY,AXAY", none},
         {" ", " **Error: Zemax only allows following polys", "   for Phase surface ZRN1,ZFR,ASPHE,XY,AXAY", none}},
        {"C: linear grating under ASPHE", 32, 4, 0, 0, c, c},
    };
    for (const Case& k : cases) {
        ZmxPhaseRun t;
        t.ncase = 1;
        t.phasefit(k.ptype, k.n, k.m);
        if (k.qtype != 0) t.nominal(k.qtype, kZpRf, {});
        zmxphase(t.ctx, t.run(), 0);
        const Lines macro = t.zpl(zp_file(21, 1));
        EXPECT_EQ(t.warnlines(), k.warn) << k.name;
        ASSERT_GE(macro.size(), k.macro.size()) << k.name;
        // The macro begins with its header, so the message is compared with the last lines; the
        // size check above keeps end() minus the count inside the vector.
        EXPECT_EQ(Lines(macro.end() - static_cast<std::ptrdiff_t>(k.macro.size()), macro.end()), k.macro) << k.name;
        EXPECT_FALSE(zp_has(macro, "SURP")) << k.name;
    }
}

TEST(ZmxPhase, AxayPhaseFitGetsTheWritersPhaseWarning)
{
    ZmxPhaseRun t;
    t.ncase = 1;
    t.phasefit(44, 2, 2);
    // A nominal phase of the same family keeps this run clear of both the family mismatch and the
    // linear grating refusal, so the fit gets as far as the polynomial writer, which declines it
    // with its own warning in the macro.
    t.nominal(44, kZpRf, {{1, 1, 0.5, 0.0}});
    zmxphase(t.ctx, t.run(), 0);
    const Lines macro = t.zpl(zp_file(21, 1));
    EXPECT_TRUE(testing::contains(macro, " **Warning: Zemax Phase must be Zernike, ASPHE or XY polynomials"));
    EXPECT_FALSE(zp_has(macro, "SURP"));
}

TEST(ZmxPhase, SubtractedOnlyMacrosCarryNoPhase)
{
    ZmxPhaseRun t;
    t.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
    t.phasefit(11, 2, 2);
    // The grid is requested in full, so the absence of import lines in kind 22 is due to SubOnly
    // and not to a missing request.
    t.ctx.surftab.hitdiff[1] = 1;
    t.ctx.cardcounts.hitout = 1;
    t.ctx.hitreq.sid[1] = 101, t.ctx.hitreq.kind[1] = 9;
    zmxphase(t.ctx, t.run(), 0);
    for (int kind : {21, 22}) {
        const Lines l = t.zpl(zp_file(kind, 1));
        EXPECT_FALSE(zp_has(l, "SURP")) << kind;
        EXPECT_FALSE(zp_has(l, "B$")) << kind;
    }
}

}  // namespace
}  // namespace marvex
