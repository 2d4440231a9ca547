// The nonlinear-path fit: each case is fitted at its own deformed positions, so data made
// from known Zernike coefficients at those positions are recovered exactly, with the
// magnitudes, residuals and milestones, the report tables, the coefficient records and the
// stop of a singular case.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../rigidbody/rigidfixture.hpp"
#include "poly/nlpolyfit.hpp"

namespace marvex::testing {
namespace {

// Slot 2 of the rigid-body fixture (a flat disc of radius 100, 61 nodes) fitted with
// ZRN orders 2, 2: terms (0,0), (1,1), (2,0), (2,2). Case 1 is fitted at positions moved
// by (3, -1, 0), case 2 at the nodes.
struct NlFitRun : RigidRun {
    DefXyz dxyz;
    NlFitSlot slot;
    NlFitCall call;
    const std::array<double, 3> shift{3.0, -1.0, 0.0};

    NlFitRun() : RigidRun(2)
    {
        dxyz.create(g.ngt, 2);
        for (std::int64_t e = 1; e <= g.ngt; ++e)
            for (std::int64_t c = 1; c <= 2; ++c)
                for (int k = 0; k < 3; ++k)
                    dxyz.at(e, c)[k] = g.gridxyz[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(k)] +
                                       (c == 1 ? shift[static_cast<std::size_t>(k)] : 0.0);
        slot.input.slot = 2;
        slot.input.sid = 20;
        slot.input.family.type = 10;
        slot.input.family.rn = 100.0;
        slot.input.a = 2;
        slot.input.b = 2;
        slot.first = 62;
        slot.count = 61;
        slot.info.optlabel = std::string(16, ' ');
        call.settings.mxz = 50;
        call.run.maker = "MARVEX ENGINE  ", call.run.product = "MARVEX  ", call.run.version = "Version = 1         ";
        call.run.date = "16-DEC-2026", call.run.time = "21:13:45";
        call.run.valuelabel = "Load Step  =";
        for (int c = 1; c <= 2; ++c) {
            FitCaseInfo ci;
            ci.id = 100 + c;
            ci.titles = {std::string(60, 'T'), std::string(60, ' '), std::string(60, ' ')};
            call.run.cases.push_back(ci);
        }
        // The data: 0.5 Z00 + 0.2 rho cos t - 0.1 rho sin t + 0.3 (2 rho^2 - 1) at each
        // case's positions.
        for (std::int64_t c = 1; c <= 2; ++c)
            for (std::int64_t e = 62; e <= 122; ++e) {
                const double* p = dxyz.at(e, c);
                const double u = p[0] / 100.0, v = p[1] / 100.0;
                vals(c, e)[planeplace(ra, 9)] = 0.5 + 0.2 * u - 0.1 * v + 0.3 * (2.0 * (u * u + v * v) - 1.0);
            }
    }
    NlFitOutcome fit() { return nlpolyfit(ctx, call, {slot}, g, ra, dxyz); }
};

TEST(NonlinearFit, RecoversTheCoefficientsAtEachCasesDeformedPositions)
{
    NlFitRun run;
    NlFitOutcome out = run.fit();
    EXPECT_EQ(out.casekind, CaseKind::LoadFactor);
    ASSERT_EQ(out.results.size(), 1u);
    const FitSlotResult& res = out.results[0];
    ASSERT_TRUE(res.fitted);
    EXPECT_EQ(res.nterms, 4);
    EXPECT_EQ(res.nfit, 6);
    EXPECT_EQ(res.name7, "ZRN    ");
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(res.coefat(0, c), 0.5, 1e-12);
        EXPECT_NEAR(res.coefat(1, c), 0.0, 0.0);
        EXPECT_NEAR(res.coefat(2, c), 0.2, 1e-12);
        EXPECT_NEAR(res.coefat(3, c), -0.1, 1e-12);
        EXPECT_NEAR(res.coefat(4, c), 0.3, 1e-12);
        EXPECT_NEAR(res.coefat(6, c), 0.0, 1e-12);
        // Magnitude and phase of (1, 1); the signed A of the M = 0 terms.
        EXPECT_NEAR(res.mp(2, c), std::sqrt(0.05), 1e-12);
        EXPECT_NEAR(res.mp(3, c), std::atan2(-0.1, 0.2) * 57.29577951308232, 1e-9);
        EXPECT_NEAR(res.mp(4, c), 0.3, 1e-12);
        // Residual statistics: nothing left after the last term; plane 3 is the residual
        // after (1, 1), the last term with N < 2 and M <= 1.
        EXPECT_NEAR(res.ts(6, c), 0.0, 1e-12);
        EXPECT_GT(res.stat(2, c), 0.01);
        EXPECT_NEAR(res.stat(2, c), res.ts(2, c), 0.0);
    }
    for (std::int64_t e = 62; e <= 122; ++e) {
        const double* p = run.dxyz.at(e, 1);
        const double rho2 = (p[0] * p[0] + p[1] * p[1]) / 1e4;
        double* u = run.vals(1, e);
        EXPECT_NEAR(u[planeplace(run.ra, 10)], 0.3 * (2.0 * rho2 - 1.0), 1e-12) << e;
        EXPECT_NEAR(u[planeplace(run.ra, 11)], 0.0, 1e-12);
        EXPECT_NEAR(u[planeplace(run.ra, 12)], 0.0, 1e-12);
    }
}

TEST(NonlinearFit, FittingAtTheNodesInsteadOfTheDeformedPositionsWouldMissTheData)
{
    // The same data fitted with the case-1 positions replaced by the nodes leave a residual:
    // the fit really follows the deformed positions.
    NlFitRun run;
    for (std::int64_t e = 62; e <= 122; ++e)
        for (int k = 0; k < 3; ++k) run.dxyz.at(e, 1)[k] = run.g.gridxyz[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(k)];
    NlFitOutcome out = run.fit();
    EXPECT_GT(std::abs(out.results[0].coefat(0, 0) - 0.5), 1e-3);
}

TEST(NonlinearFit, ReportTablesAndCoefficientRecords)
{
    NlFitRun run;
    run.ctx.outopts.diagprt = 1;
    run.call.settings.diagprt = 1;
    run.ctx.io.open(run.ctx.units.scr3, run.dir.file("cof.txt"), FileStatus::Unknown);
    run.fit();
    run.ctx.io.close(run.ctx.units.scr3);
    const auto rep = run.report();
    EXPECT_TRUE(contains(rep, "  Begin NL Poly Fit of Surface =    2  SID=      20"));
    EXPECT_TRUE(contains(rep, "**TABLE-INPUT-E  "));
    EXPECT_TRUE(contains(rep, "  INPUT SURFACE: Best-Fit ZRN     Polynomial Coefficients"));
    EXPECT_TRUE(contains(rep, "    Loadcase =   1     FEA Case ID =      101      Load Step  = 0.0000E+00"));
    EXPECT_TRUE(contains(rep, "    Surface# =   2     Surface SID =       20      ScaleFactr = 1.0000E+00"));
    EXPECT_NE(run.screen.find(" Begin NL Polynomial Fit"), std::string::npos);
    EXPECT_NE(run.screen.find("Inverse Coef check for Surface ="), std::string::npos);
    const auto cof = DriverRun::lines(run.dir.file("cof.txt"));
    ASSERT_EQ(cof.size(), 8u);  // 2 cases x 4 terms, every term
    EXPECT_EQ(cof[0].substr(0, 25), "        20    1    0    0");
    EXPECT_EQ(cof[7].substr(0, 25), "        20    2    2    2");
    EXPECT_EQ(cof[7].substr(cof[7].size() - 5), "    0");
}

TEST(NonlinearFit, SlotWithOneNodeOrNoTypeIsPassedOver)
{
    NlFitRun run;
    run.slot.input.family.type = 0;
    EXPECT_FALSE(run.fit().results[0].fitted);
    NlFitRun one;
    one.slot.count = 1;
    EXPECT_FALSE(one.fit().results[0].fitted);
}

TEST(NonlinearFit, SingularCaseStops)
{
    NlFitRun run;
    run.call.settings.diagprt = 1;
    for (std::int64_t e = 62; e <= 122; ++e) run.g.gridwt[static_cast<std::size_t>(e - 1)][0] = 0.0;
    const std::string screen = screenofstop(run.ctx, [&] { run.fit(); });
    EXPECT_NE(screen.find("  **Error: Polynomial Coef Matrix Singular"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  Trying to fit to high order for # data points"), std::string::npos);
    EXPECT_TRUE(contains(run.report(), " **Error: Polynomial Coef Matrix Singular"));
}

TEST(NonlinearFit, ResidualFieldTakesTheFitOutOfBlockOne)
{
    NlFitRun run;
    run.call.residualfield = true;
    for (std::int64_t c = 1; c <= 2; ++c)
        for (std::int64_t e = 62; e <= 122; ++e) run.vals(c, e)[2] = run.value9(c, e);
    run.fit();
    for (std::int64_t e = 62; e <= 122; ++e) {
        EXPECT_NEAR(run.vals(1, e)[2], 0.0, 1e-12);
        // The rotations lose the slopes of the fitted surface: Ry += dz/dx.
        const double* p = run.dxyz.at(e, 1);
        EXPECT_NEAR(run.vals(1, e)[4], 0.2 / 100.0 + 0.3 * 4.0 * p[0] / 1e4, 1e-12) << e;
    }
}

}  // namespace
}  // namespace marvex::testing
