// The curvature step of the driver: PARAM OLDROC chooses the method on each path and for
// the actuator influence functions, V18B runs nothing after actuator correction or on the
// nonlinear path, and a deformed-position table too short for the run stops it.
#include <gtest/gtest.h>

#include "../rigidbody/curvfixture.hpp"
#include "driver/curvsteps.hpp"

namespace marvex::testing {
namespace {

constexpr std::size_t kCurvstepsOldroc = 50;

// Case 1 and actuator case 1: the cap's radius grown by 5 mm; actuator case 2 still.
struct StepRun : CurvRun {
    StepRun() : CurvRun(2, 2)
    {
        spherefield(1, 5.0, 0.0);
        actspherefield(1, 5.0);
        rb.act.create(nslot, 2);
        ds.grids = g;
        ds.cases.results = ra;
        ds.rbres = rb;
        ctx.outopts.diagprt = 1;
    }
};

TEST(CurvSteps, OldrocChoosesTheMethodOfTheLinearPath)
{
    struct Want {
        int oldroc;
        const char* screen;
    };
    for (const Want w : {Want{0, "Begin 3D dRoC Calc"}, Want{1, "Begin RoC/Pow Calc"}, Want{2, "Begin 3D dRoC Calc"}}) {
        StepRun run;
        run.ctx.iparam[kCurvstepsOldroc] = w.oldroc;
        curvstep(run.ctx, run.ds, RbMode::Dist);
        EXPECT_NE(run.screen.find(w.screen), std::string::npos) << w.oldroc;
        EXPECT_GT(std::fabs(run.ds.curv.roc3dres(1, 1)[0]), 4.0) << w.oldroc;
    }
}

TEST(CurvSteps, V18bRunsNothingOnTheCorrectedPhaseNorOnTheNonlinearPath)
{
    StepRun run;
    run.ctx.iparam[kCurvstepsOldroc] = 2;
    // The corrected phase keeps the curvature the correction formed.
    run.ds.curv.create(run.nslot, 2);
    run.ds.curv.rocres(1, 1) = {0.75, 0.25, 0.5};
    curvstep(run.ctx, run.ds, RbMode::Corrected);
    EXPECT_EQ(run.ds.curv.rocres(1, 1), (std::array<double, 3>{0.75, 0.25, 0.5}));
    const std::vector<double> def = run.undeformed();
    nlcurvstep(run.ctx, run.ds, def);
    EXPECT_EQ(run.screen.find("dRoC"), std::string::npos);
    EXPECT_EQ(run.ds.curv.roc3dres(1, 1)[0], 0.0);
}

// Actuator fits every actuator influence function by the method of the input surface, into
// the actuator table, without a table in the report and without touching the records or
// the disturbances' curvature.
TEST(CurvSteps, InfluenceFunctionsGetTheirChangeOfRadiusByTheInputSurfacesMethod)
{
    for (int oldroc : {0, 1, 2}) {
        SCOPED_TRACE(oldroc);
        StepRun run;
        run.ctx.iparam[kCurvstepsOldroc] = oldroc;
        run.ctx.fitopts.powsub[1] = 4;  // a subtraction the input surface would make
        const std::vector<double> before = run.ds.cases.results.act;
        curvstep(run.ctx, run.ds, RbMode::Actuator);
        ASSERT_EQ(run.ds.actcurv.ncase, 2);
        // 5 mm, or its linearisation -dc·R0² = 5·1000/1005 where the method reports that
        EXPECT_NEAR(run.ds.actcurv.rocres(1, 1)[0], 5.0, 0.03);
        EXPECT_NEAR(run.ds.actcurv.rocres(1, 2)[0], 0.0, 1e-9);
        EXPECT_EQ(run.ds.actcurv.rocres(2, 1)[0], 0.0);  // the flat slot has no radius
        EXPECT_EQ(run.ds.cases.results.act, before);
        EXPECT_TRUE(run.ds.curv.roc.empty());
        EXPECT_EQ(run.reporttext().find("Radius of Curvature"), std::string::npos) << run.reporttext();
    }
}

TEST(CurvSteps, NonlinearStepFitsAtTheDeformedPositions)
{
    StepRun run;
    run.ctx.fitopts.powsub[1] = 4;
    const std::vector<double> def = run.undeformed();
    nlcurvstep(run.ctx, run.ds, def);
    EXPECT_NEAR(run.ds.curv.rocres(1, 1)[0], 5.0, 1e-6);
    EXPECT_NE(run.screen.find("Begin NL 3D dRoC Calc"), std::string::npos);
}

TEST(CurvSteps, ShortDeformedPositionTableStopsTheRun)
{
    StepRun run;
    const std::vector<double> def(10, 0.0);
    run.expectstop([&] { nlcurvstep(run.ctx, run.ds, def); });
    EXPECT_NE(run.screen.find("deformed positions missing"), std::string::npos);
}

}  // namespace
}  // namespace marvex::testing
