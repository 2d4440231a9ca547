// The evaluation mesh of the system wavefront: the clear-area weights of the default mesh,
// the RMS of single Zernike columns against their analytic values over the disc and over
// an annulus, the piston-tilt-power-free RMS, the mesh settings of slot 999 and the stop
// when no node is left clear.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "shapes/aperture.hpp"
#include "syswfefixture.hpp"
#include "syswfe/wfemesh.hpp"

namespace marvex::testing {
namespace {

constexpr std::size_t kWfemeshTestSlot = 999;

struct WfeMeshRun : SysWfeRun {
    SysColumns cols;
    WfeMeshRun(int n = 3, int m = 3)
    {
        ctx.jobname = dir.file("job");
        ctx.sysopt.wfemesh = 1;
        ctx.sysopt.fitn = n;
        ctx.sysopt.fitm = m;
        cols = columns();
    }
    // Column of term (n, m): the cosine (or the sine) coefficient.
    int column(int n, int m, bool sine = false) const
    {
        for (int k = 1; k <= cols.nzpsys; ++k)
            if (cols.n(k) == n && cols.m(k) == m) return 2 * k - (sine ? 0 : 1);
        ADD_FAILURE() << "no term " << n << " " << m;
        return 1;
    }
    // One case per listed column, each with coefficient `value` in that column alone.
    std::vector<double> evaluate(const std::vector<int>& columns, double value = 1.0)
    {
        const int ncols = static_cast<int>(columns.size());
        std::vector<double> coef(static_cast<std::size_t>(cols.ncol) * columns.size(), 0.0);
        for (int c = 0; c < ncols; ++c)
            coef[static_cast<std::size_t>(columns[static_cast<std::size_t>(c)] - 1 + cols.ncol * c)] = value;
        std::vector<double> rms(2 * columns.size(), -1.0);
        wfemesh(ctx, WfeStage::Input, ncols, cols, coef, 1.0, 1, rms);
        return rms;
    }
    void obstruction(double radius)
    {
        ShapeTab& t = ctx.obsttab;
        t.slot[1] = 999;
        t.logic[1] = AperLogic::First;
        t.shape[1] = kAperElli;
        t.d1[1] = t.d2[1] = radius;
        ctx.cardcounts.nobst = 1;
        ctx.surftab.nobst[kWfemeshTestSlot] = 1;
    }
};

TEST(WfeMesh, DefaultMeshWeightsTheWholeDisc)
{
    WfeMeshRun r;
    r.evaluate({1});
    const WfeMeshStore& st = r.ctx.syswfe.wfemesh;
    double sum = 0.0;
    for (double w : st.weight) sum += w;
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_EQ(st.area, st.areaclear);
    EXPECT_NEAR(st.area, std::numbers::pi, 0.01 * std::numbers::pi);
    EXPECT_EQ(r.ctx.surftab.meshshape[kWfemeshTestSlot], 1);
    EXPECT_EQ(r.ctx.surftab.meshn[kWfemeshTestSlot], 20);
    const std::string rep = r.report();
    EXPECT_NE(rep.find("  MESH created for WFE analysis"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     Number Apers =       0"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     Number Obsts =       0"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     Normalized wt   =  1.0000E+00"), std::string::npos) << rep;
    EXPECT_NE(r.screen.find("     MESH created for WFE analysis"), std::string::npos);
}

// The mesh RMS of one term equals its analytic RMS over the disc (the unobstructed RMS of
// the system polynomial, |coefficient| x zwt); without piston, tilt and power the terms
// themselves give 0 and every other term keeps its RMS.
TEST(WfeMesh, SingleTermRmsMatchesTheAnalyticValue)
{
    struct Term {
        int n, m;
        bool sine, ptp;
    };
    const Term terms[] = {{0, 0, false, true}, {1, 1, false, true}, {1, 1, true, true}, {2, 0, false, true},
                          {2, 2, false, false}, {2, 2, true, false}, {3, 1, false, false}, {3, 3, true, false}};
    for (int type : {10, 11}) {
        SCOPED_TRACE(type);
        WfeMeshRun r;
        r.ctx.sysopt.fitwfe = type;
        r.cols = r.columns();
        std::vector<int> columns;
        for (const Term& t : terms) columns.push_back(r.column(t.n, t.m, t.sine));
        const double a = 2.5;
        const std::vector<double> rms = r.evaluate(columns, a);
        const std::size_t nc = columns.size();
        for (std::size_t c = 0; c < nc; ++c) {
            const Term& t = terms[c];
            SCOPED_TRACE(std::to_string(t.n) + " " + std::to_string(t.m));
            const double exact = t.n == 0 ? 0.0 : a * r.cols.zwt[static_cast<std::size_t>(columns[c] - 1)];
            EXPECT_NEAR(rms[c], exact, 0.02 * a);
            EXPECT_NEAR(rms[nc + c], t.ptp ? 0.0 : rms[c], 1e-9);
        }
    }
}

// Defocus 2r^2 - 1 over the annulus eps < r < 1: r^2 is uniform on (eps^2, 1), so the RMS
// is (1 - eps^2) / sqrt(3).
TEST(WfeMesh, CentralObstructionGivesTheAnnulusRms)
{
    WfeMeshRun r;
    r.obstruction(0.3);
    const std::vector<double> rms = r.evaluate({r.column(2, 0)});
    const WfeMeshStore& st = r.ctx.syswfe.wfemesh;
    const double annulus = std::numbers::pi * (1.0 - 0.09);
    EXPECT_NEAR(st.areaclear, annulus, 0.03 * annulus);
    EXPECT_NEAR(rms[0], (1.0 - 0.09) / std::sqrt(3.0), 0.02);
    // Over the annulus the mesh actually keeps, the value is closer still.
    const double eps2 = 1.0 - st.areaclear / st.area;
    EXPECT_NEAR(rms[0], (1.0 - eps2) / std::sqrt(3.0), 0.005);
    EXPECT_EQ(rms[1], 0.0);
    const std::string rep = r.report();
    EXPECT_NE(rep.find("     Number Obsts =       1"), std::string::npos) << rep;
}

TEST(WfeMesh, NoClearNodeStopsTheRun)
{
    WfeMeshRun r;
    r.obstruction(2.0);
    const std::string screen = r.stopof([&] { r.evaluate({1}); });
    EXPECT_NE(screen.find("  **Error in WFE mesh. Normalized wt NOT 1.0"), std::string::npos) << screen;
    EXPECT_NE(screen.find("WFEOBST"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("nan"), std::string::npos) << screen;
}

TEST(WfeMesh, MeshSettingsOfTheWfeSlot)
{
    struct Setting {
        const char* name;
        int shape;
        double a, b;
        double wanta, wantb;
        bool warned;
    };
    const Setting cases[] = {
        {"extents above 1 are clamped", 1, 1.5, 3.0, 1.0, 1.0, false},
        {"extents below 1 stay", 3, 0.8, 0.6, 0.8, 0.6, false},
        {"a zero ELLI extent takes 1.0", 1, 0.0, 0.0, 1.0, 1.0, true},
        {"a negative RECTQ extent takes 1.0", 3, -0.5, 0.5, 1.0, 0.5, true},
        {"the HEX rotation of 0 stands", 2, 1.0, 0.0, 1.0, 0.0, false},
        {"a negative HEX rotation stands", 2, 0.9, -30.0, 0.9, -30.0, false},
    };
    for (const Setting& c : cases) {
        SCOPED_TRACE(c.name);
        WfeMeshRun r;
        SurfTab& t = r.ctx.surftab;
        t.meshshape[kWfemeshTestSlot] = c.shape;
        t.meshn[kWfemeshTestSlot] = 6;
        t.meshm[kWfemeshTestSlot] = 6;
        t.meshid0[kWfemeshTestSlot] = 77;
        t.meshgsize[kWfemeshTestSlot] = c.a;
        t.meshesize[kWfemeshTestSlot] = c.b;
        const std::vector<double> rms = r.evaluate({r.column(2, 2)});
        EXPECT_EQ(t.meshid0[kWfemeshTestSlot], 1);
        EXPECT_EQ(t.meshgsize[kWfemeshTestSlot], c.wanta);
        EXPECT_EQ(t.meshesize[kWfemeshTestSlot], c.wantb);
        EXPECT_GT(r.ctx.syswfe.wfemesh.nn, 0);
        EXPECT_TRUE(std::isfinite(rms[0]));
        EXPECT_EQ(r.warnings().find("WFEMESH") != std::string::npos, c.warned) << r.warnings();
    }
}

TEST(WfeMesh, LaterCallsReuseTheMesh)
{
    WfeMeshRun r;
    const std::vector<double> first = r.evaluate({r.column(2, 2)});
    const std::vector<double> weights = r.ctx.syswfe.wfemesh.weight;
    const std::string rep1 = r.report();
    r.screen.clear();
    // A different mesh setting after the build changes nothing.
    r.ctx.surftab.meshn[kWfemeshTestSlot] = 5;
    const std::vector<double> again = r.evaluate({r.column(2, 2)});
    EXPECT_EQ(r.ctx.syswfe.wfemeshcalls, 2);
    EXPECT_EQ(r.ctx.syswfe.wfemesh.weight, weights);
    EXPECT_EQ(again, first);
    EXPECT_EQ(r.report(), rep1);
    EXPECT_EQ(r.screen.find("MESH created"), std::string::npos);
}

TEST(WfeMesh, SwitchOffLeavesTheRmsAlone)
{
    WfeMeshRun r;
    r.ctx.sysopt.wfemesh = 0;
    const std::vector<double> rms = r.evaluate({1});
    EXPECT_EQ(rms, std::vector<double>(2, -1.0));
    EXPECT_EQ(r.ctx.syswfe.wfemeshcalls, 0);
}

}  // namespace
}  // namespace marvex::testing
