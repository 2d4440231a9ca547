// CODE V diffractive driver and diffractive optical element on runs built in memory: the
// interferogram of a Zernike phase fit, the grating's linear phase of a plain grating, the
// nominal phase combination and its rescaling, the unit normalisation, the construction
// wavelength, the refusals and the runs that write no diffractive file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "covdriverfixture.hpp"
#include "optics/covdoe.hpp"
#include "optics/covlines.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

constexpr int kCovDoePhase = 7;  // the phase fit slot after the six surface slots

// Slot 1 (optics surface 5, SID 101) carries a grating of order 2 whose phase fit is held
// in slot 7; run wavelength 632.8 nm, construction wavelength 500 nm, FE units mm.
struct CovDoeRun : testing::CovDriverRun {
    CovDoeRun()
    {
        fits.resize(7);
        ctx.cardcounts.grating = 1;
        SurfTab& st = ctx.surftab;
        st.diforder[1] = 2;
        st.gratslot[1] = kCovDoePhase;
        st.difwave[1] = 5e-4;
        st.gratfactor[1] = 1.0;
        st.grnormal[1] = {3.0, 0.0, 0.0};
        st.grspacing[1] = 0.01;
        ctx.fitopts.phanormrad[1] = 20.0;
    }
    // The phase fit of family `type`; coefficient of place p in case c is value(p, c).
    template <class Value>
    void phasefit(int type, int n, int m, Value value)
    {
        ctx.fitopts.phatype[1] = type;
        fitslot(kCovDoePhase, type, n, m, 20.0, value);
        ctx.outopts.gratfitany = 1;
    }
    void nominal(int type, double h, std::vector<testing::PolyTerm> terms)
    {
        ctx.surftab.phasetype[1] = type;
        ctx.surftab.phasenorm[1] = h;
        for (const testing::PolyTerm& p : terms) {
            const auto e = static_cast<std::size_t>(++ctx.cardcounts.sphapol);
            ctx.phasepoly.sid[e] = 101;
            ctx.phasepoly.n[e] = p.n;
            ctx.phasepoly.m[e] = p.m;
            ctx.phasepoly.coef[e] = p.a;
        }
    }
    void doe() { covdoe(ctx, run(), 0); }
    Lines seq(int lc = 1) const { return lines(path("job_cov_dif_c00" + std::to_string(lc) + ".seq")); }
    // The row of the phase fit with orders (n, m), 1-based; 0 when it has none.
    int row(int n, int m) const
    {
        const TermTab& tab = fits[kCovDoePhase - 1].terms;
        for (int j = 0; j < tab.nzc; ++j)
            if (tab.rows[static_cast<std::size_t>(j)].n == n && tab.rows[static_cast<std::size_t>(j)].m == m) return j + 1;
        return 0;
    }
    // The HCO value of row j (coefficient C(j-1)).
    double hco(const Lines& l, int j) const
    {
        const std::string k = std::to_string(j - 1);
        const std::string head = "HCO S005  C" + k + std::string(j - 1 < 10 ? 6 : 5, ' ');
        for (const std::string& s : l)
            if (s.rfind(head, 0) == 0 && s.size() == head.size() + 22) return testing::seqvalue(s);
        ADD_FAILURE() << "no line " << head;
        return std::nan("");
    }
};

TEST(CovDoe, ZernikePhaseFitAsDiffractiveInterferogram)
{
    CovDoeRun t;
    t.phasefit(10, 2, 2, [](int p, int c) { return 1e-3 * (p + 1) + 1e-4 * c; });
    t.doe();
    const Lines l = t.seq(2);
    const std::string file = t.path("job_dif_zrn_s005_c002.int");
    EXPECT_TRUE(testing::contains(l, "INT S005 L'DIF' '" + file + "'"));
    const testing::CovIntFile f = testing::readintfile(t.lines(file));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.header, "ZRN    6 WFR SSZ 1.0 WVL   5.00000E-01");
    EXPECT_EQ(f.title, "Diffractive DOPD");
    EXPECT_TRUE(testing::contains(f.comments, "! This file ONLY applies to wavelength=  500.000 nm"));
    EXPECT_NEAR(f.values[0], -2.0 * (1e-3 + 1e-4), 1e-15);  // piston, place 0
    const Lines w = t.warnings();
    EXPECT_EQ(testing::countlines(w, "  **Warning: INT files for SID=     101"), 2);  // every case
    EXPECT_EQ(testing::countlines(w, "    ONLY apply for wavelength =  6.3280E-04 mm"), 2);
    EXPECT_FALSE(t.exists("job_cov_dif_grd_c001.seq"));
}

// A plain grating with an XY phase fit: the grating vector along x adds L R / D to the x
// tilt before the unit normalisation divides it by R, so C of the x tilt is L / D.
TEST(CovDoe, PlainGratingAddsItsLinearPhase)
{
    CovDoeRun t;
    t.phasefit(40, 2, 2, [](int, int) { return 0.0; });
    t.doe();
    const Lines l = t.seq(1);
    const int jx = t.row(1, 0), jy = t.row(0, 1);
    ASSERT_GT(jx, 1);
    ASSERT_GT(jy, 1);
    EXPECT_NEAR(t.hco(l, jx), 6.328e-4 / 0.01, 1e-14);
    EXPECT_EQ(t.hco(l, jy), 0.0);
    const Lines head = {"!", "! HCO poly have radial normalization=1.0mm", "!", "DEL DIF   S005", "DIF S005  DOE",
                        "HWL S005 " + covvalue(6.328e-4 * 1e6), "HCT S005  XY      ", "HOR S005            2"};
    auto at = std::find(l.begin(), l.end(), "! HCO poly have radial normalization=1.0mm");
    ASSERT_NE(at, l.end());
    EXPECT_EQ(Lines(at - 1, at - 1 + static_cast<long>(head.size())), head);
}

TEST(CovDoe, NominalPhaseAddedWithOrWithoutRescaling)
{
    struct Case {
        double h, factor;
    };
    for (Case c : {Case{20.01, 1.0}, Case{10.0, 2.0}}) {
        CovDoeRun t;
        t.ctx.optunitfactor = 25.4;
        t.phasefit(40, 2, 2, [](int, int) { return 0.0; });
        t.nominal(40, c.h, {{1, 0, 0.5, 0.0}, {2, 0, 0.25, 0.0}});
        t.doe();
        const Lines l = t.seq(1);
        const double rf = 20.0 * 25.4;
        // value x FE-to-optics factor x (1 / (R f))^degree
        EXPECT_NEAR(t.hco(l, t.row(1, 0)), 0.5 * c.factor * 25.4 / rf, 1e-15) << c.h;
        EXPECT_NEAR(t.hco(l, t.row(2, 0)), 0.25 * c.factor * c.factor * 25.4 / (rf * rf), 1e-17) << c.h;
        EXPECT_EQ(t.hco(l, t.row(0, 1)), 0.0);  // no grating tilt with a nominal phase
        // The construction wavelength of the nominal phase.
        EXPECT_TRUE(testing::contains(l, "HWL S005 " + covvalue(5e-4 * 1e6)));
    }
}

TEST(CovDoe, FittedPhaseAtTheConstructionWavelength)
{
    CovDoeRun t;
    t.phasefit(40, 2, 2, [](int p, int) { return p == 2 ? 3.0 : 0.0; });  // row 2, in waves
    t.nominal(40, 20.0, {});
    t.doe();
    const TermRow& r = t.fits[kCovDoePhase - 1].terms.rows[1];
    EXPECT_NEAR(t.hco(t.seq(1), 2), 3.0 * 5e-4 * std::pow(1.0 / 20.0, r.n + r.m), 1e-16);
}

struct CovHcoRefusal {
    const char* what;
    int fit, nominal, rows;
    const char* line;
};

TEST(CovDoe, RefusedElements)
{
    const CovHcoRefusal cases[] = {
        {"AXY on a plain grating", 42, 0, 6, "   Switch to ZRN and use WFR int files"},
        {"ASPH nominal with an XY fit", 40, 30, 6, " **Error: Input Phase poly are NOT same type"},
        {"ASPHE with 12 terms", 32, 32, 12, "***CodeV only allows even aspheres to R^10"},
        {"ASPH with 67 terms", 30, 30, 67, "***CodeV only allows odd aspheres to R^65"},
        {"XY with 67 terms", 40, 40, 67, "***CodeV only allows X^10 and Y^10"},
    };
    for (const CovHcoRefusal& c : cases) {
        CovDoeRun t;
        t.ctx.fitopts.phatype[1] = c.fit;
        t.ctx.surftab.phasetype[1] = c.nominal;
        t.ctx.surftab.phasenorm[1] = 20.0;
        TermTab tab;
        for (int j = 0; j < c.rows; ++j) tab.rows.push_back({j + 1, j, 0, 1, 1, 0});
        tab.nzc = c.rows;
        const std::vector<double> coef(static_cast<std::size_t>(2 * c.rows), 1.0);
        t.ctx.io.open(t.ctx.units.macro, t.path("doe.seq"), FileStatus::Unknown);
        EXPECT_EQ(covhco(t.ctx, CovHcoCall{OptFileKind::Diffractive, 1, 1, kCovDoePhase, &tab, coef}), 1) << c.what;
        const Lines l = t.file("doe.seq", t.ctx.units.macro);
        EXPECT_TRUE(testing::contains(t.warnings(), c.line)) << c.what;
        EXPECT_TRUE(testing::contains(l, std::string("!") + c.line)) << c.what;
        for (const std::string& s : l) EXPECT_EQ(s[0], '!') << c.what << ": " << s;
    }
}

TEST(CovDoe, XyWith66TermsWritesC1ToC65)
{
    CovDoeRun t;
    t.ctx.fitopts.phatype[1] = 40;
    t.ctx.surftab.phasetype[1] = 40;
    t.ctx.surftab.phasenorm[1] = 20.0;
    TermTab tab;
    for (int j = 0; j < 66; ++j) tab.rows.push_back({j + 1, j % 2, 0, 1, 1, 0});
    tab.nzc = 66;
    const std::vector<double> coef(132, 1.0);
    t.ctx.io.open(t.ctx.units.macro, t.path("doe.seq"), FileStatus::Unknown);
    EXPECT_EQ(covhco(t.ctx, CovHcoCall{OptFileKind::Diffractive, 1, 1, kCovDoePhase, &tab, coef}), 0);
    const Lines l = t.file("doe.seq", t.ctx.units.macro);
    int n = 0;
    for (const std::string& s : l) n += s.rfind("HCO S005  C", 0) == 0 ? 1 : 0;
    EXPECT_EQ(n, 65);
    EXPECT_TRUE(testing::contains(l, "HCO S005  C65     " + covvalue(1.0 / 20.0)));
    EXPECT_TRUE(testing::contains(l, "HCO S005  C1      " + covvalue(1.0 / 20.0)));
    EXPECT_TRUE(testing::contains(l, "HCO S005  C2      " + covvalue(1.0)));
}

TEST(CovDoe, NoDiffractiveFilesOutsideLinearFitRuns)
{
    struct Case {
        const char* what;
        int radcor;
        SolType sol;
        int gratings;
    };
    for (Case c : {Case{"NL", 1, SolType::Fit, 1}, Case{"NLTG", 3, SolType::Fit, 1}, Case{"ACT", 0, SolType::Act, 1},
                   Case{"no SURGRT", 0, SolType::Fit, 0}, Case{"LIN", 0, SolType::Fit, 1}}) {
        CovDoeRun t;
        t.ctx.runcontrol.radcor = c.radcor;
        t.ctx.runcontrol.soltype = c.sol;
        t.ctx.cardcounts.grating = c.gratings;
        t.phasefit(10, 2, 2, [](int, int) { return 1e-3; });
        t.doe();
        EXPECT_EQ(t.exists("job_cov_dif_c001.seq"), std::string(c.what) == "LIN") << c.what;
    }
}

// Diffractive grid files: pass B attaches them in kind 22 files; in pass A a surface
// without a phase fit attaches them as well.
TEST(CovDoe, DiffractiveGridAttachment)
{
    CovDoeRun t;
    t.ctx.surftab.hitdiff[1] = 1;
    t.ctx.outopts.hitdiffany = 1;
    t.hit(101, 9);
    t.hit(101, 1);  // not diffractive
    t.doe();
    EXPECT_FALSE(t.exists("job_cov_dif_c001.seq"));
    const Lines l = t.lines(t.path("job_cov_dif_grd_c002.seq"));
    EXPECT_TRUE(testing::contains(l, "INT S005 L'GGR' '" + t.path("job_dif_grd_s005_c002.int") + "'"));
    EXPECT_TRUE(testing::contains(l, "INT S005 L'DG2' '" + t.path("job_dif_grd_s005_c002x2.int") + "'"));
    EXPECT_EQ(testing::countlines(l, "!"), 2);
}

}  // namespace
}  // namespace marvex
