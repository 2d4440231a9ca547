// The weights of the combined response of several linear optics models: the normalised
// field-point and wavelength tables, each model's weight in field-major order with the
// running sum, the report tables, lists whose weights sum to 0 and negative weights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "syswfefixture.hpp"
#include "syswfe/wtable.hpp"

namespace marvex::testing {
namespace {

// Replaces the pairs and model attributes of the base run with the full product of both lists, so
// each test controls the weights alone. The counts in sysopt must match the lists, since the
// models are stored flat and their position is the only link to a field and wavelength.
struct WeightRun : SysWfeRun {
    // f and w: the field-point and wavelength weights of the lists, numbered 11, 12, ...
    // and 21, 22, ...
    WeightRun(const std::vector<double>& f, const std::vector<double>& w)
    {
        const int nfld = static_cast<int>(f.size()), nwvl = static_cast<int>(w.size());
        ctx.sysopt.nfld = nfld;
        ctx.sysopt.nwvl = nwvl;
        ctx.syspairs.clear();
        ctx.syswfe.lomattr.clear();
        for (int i = 0; i < nfld; ++i)
            for (int j = 0; j < nwvl; ++j) {
                // The field loop is outside, so model k is i * nwvl + j. With two wavelengths,
                // field 1 and wavelength 0 give k = 2 and the pair {12, 21}. Slots 2 and 4 of the
                // attributes hold the raw weights; the others get values that differ by index, so
                // a mixed-up row shows in the report.
                ctx.syspairs.push_back({11 + i, 21 + j});
                ctx.syswfe.lomattr.push_back({0.1 * i, -0.2 * i, f[static_cast<std::size_t>(i)], 500.0 + j,
                                              w[static_cast<std::size_t>(j)]});
            }
    }
    int nlom() const { return static_cast<int>(ctx.syspairs.size()); }
};

TEST(LomWeights, NormalisedTablesAndModelWeights)
{
    struct Case {
        const char* name;
        std::vector<double> f, w;
        // Field-point rows come first, then wavelength rows. Each row starts with the raw weight,
        // followed by its share of its own list's sum: 1 and 3 give 0.25 and 0.75.
        std::vector<std::array<double, 3>> wtable;
        std::vector<double> lomweight;
    };
    // The two by two case pins the order: field shares 0.5, 0.5 and wavelength shares 0.25, 0.75
    // multiply to 0.125, 0.375, 0.125, 0.375. Wavelength-major order would give 0.125, 0.125,
    // 0.375, 0.375.
    const Case cases[] = {
        {"weights 1 and 3 with 2", {1, 3}, {2}, {{1, 0.25, 0.25}, {3, 0.75, 0.75}, {2, 1, 1}}, {0.25, 0.75}},
        {"two by two, field-major", {1, 1}, {1, 3}, {{1, 0.5, 0.5}, {1, 0.5, 0.5}, {1, 0.25, 0.25}, {3, 0.75, 0.75}},
         {0.125, 0.375, 0.125, 0.375}},
        {"equal weights give the mean", {2, 2, 2}, {5}, {{2, 1.0 / 3, 1.0 / 3}, {2, 1.0 / 3, 1.0 / 3}, {2, 1.0 / 3, 1.0 / 3}, {5, 1, 1}},
         {1.0 / 3, 1.0 / 3, 1.0 / 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeightRun r(c.f, c.w);
        const LomWeights lw = lomweights(r.ctx, r.nlom());
        // A fatal check, because the loop below indexes the result by the expected size.
        ASSERT_EQ(lw.wtable.size(), c.wtable.size());
        for (std::size_t i = 0; i < c.wtable.size(); ++i)
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(lw.wtable[i][k], c.wtable[i][k], 1e-12) << i << " " << k;
        ASSERT_EQ(lw.lomweight.size(), c.lomweight.size());
        for (std::size_t k = 0; k < c.lomweight.size(); ++k) EXPECT_NEAR(lw.lomweight[k], c.lomweight[k], 1e-12);
        // The result is both returned and stored in the context, and the two must agree exactly.
        EXPECT_EQ(r.ctx.syswfe.lomweight, lw.lomweight);
        // The models keep the normalised weights.
        for (std::size_t k = 0; k < c.lomweight.size(); ++k)
            EXPECT_NEAR(r.ctx.syswfe.lomattr[k][2] * r.ctx.syswfe.lomattr[k][4], c.lomweight[k], 1e-12);
    }
}

TEST(LomWeights, ReportTables)
{
    for (int diag : {0, 1}) {
        SCOPED_TRACE(diag);
        WeightRun r({1, 3}, {2});
        r.ctx.outopts.diagprt = diag;
        lomweights(r.ctx, r.nlom());
        const std::vector<std::string> lines = splitlines(r.report());
        const std::string rep = r.report();
        EXPECT_NE(rep.find("  Combining multiple LOMs for Weighted response"), std::string::npos);
        EXPECT_NE(rep.find("  LOM-Id  Field#  WvLen#      LOM-Wt       Sum"), std::string::npos) << rep;
        EXPECT_NE(rep.find("       1      11      21    0.250000  0.250000"), std::string::npos) << rep;
        EXPECT_NE(rep.find("       2      12      21    0.750000  1.000000"), std::string::npos) << rep;
        // The model table is expected at either setting, but these two tables only when diagprt is
        // above 0.
        EXPECT_EQ(rep.find("Field point weight") != std::string::npos, diag > 0);
        EXPECT_EQ(rep.find("Wavelength weight") != std::string::npos, diag > 0);
        if (diag > 0) {
            EXPECT_NE(rep.find("       2      12  3.000000  0.750000  0.750000  1.0000E-01 -2.0000E-01"), std::string::npos) << rep;
            EXPECT_NE(rep.find("       1      21  2.000000  1.000000  1.000000  5.0000E+02"), std::string::npos) << rep;
        }
    }
}

TEST(LomWeights, ZeroSumTakesEqualWeights)
{
    // The field list falls back to 0.5 each, while the wavelength list sums to 2 and normalises to
    // 0 and 1. The products are therefore 0, 0.5, 0, 0.5, and only the field list may warn.
    WeightRun r({0, 0}, {0, 2});
    const LomWeights lw = lomweights(r.ctx, r.nlom());
    EXPECT_EQ(lw.lomweight, (std::vector<double>{0.0, 0.5, 0.0, 0.5}));
    const std::string warn = r.warnings();
    EXPECT_NE(warn.find("field point weights of the linear optics models sum to 0"), std::string::npos) << warn;
    EXPECT_EQ(warn.find("wavelength weights"), std::string::npos) << warn;
}

TEST(LomWeights, NegativeWeightStops)
{
    // These wavelength weights also sum to 0, so the negative entry must stop the run rather than
    // lead to equal weights. It is second in its list, hence number 22.
    WeightRun r({1, 2}, {1, -1});
    const std::string screen = r.stopof([&] { lomweights(r.ctx, r.nlom()); });
    EXPECT_NE(screen.find(" **Error: negative wavelength weight of a linear optics model"), std::string::npos) << screen;
    EXPECT_NE(screen.find("wavelength number =      22"), std::string::npos) << screen;
}

TEST(LomWeights, CoefficientRms)
{
    SysWfeRun r;
    const SysColumns cols = r.columns();
    // Two rows of ncol coefficients, stored one after the other.
    std::vector<double> coef(static_cast<std::size_t>(cols.ncol) * 2, 0.0);
    coef[4] = 3.0;
    coef[static_cast<std::size_t>(cols.ncol) + 6] = 4.0;
    coef[static_cast<std::size_t>(cols.ncol) + 4] = 1.0;
    const std::vector<double> rms = syscoefrms(cols, coef, 2);
    EXPECT_DOUBLE_EQ(rms[0], 3.0 * cols.zwt[4]);
    // Terms are scaled by their column's zwt and combined as a root of summed squares, with no
    // division by the number of terms.
    EXPECT_DOUBLE_EQ(rms[1], std::hypot(4.0 * cols.zwt[6], cols.zwt[4]));
}

}  // namespace
}  // namespace marvex::testing
