// The curvature step of the driver: PARAM OLDROC chooses the method on each path, V18B
// runs nothing after actuator correction or on the nonlinear path, and a deformed-position
// table too short for the run stops it.
#include <gtest/gtest.h>

#include "../rigidbody/curvfixture.hpp"
#include "driver/curvsteps.hpp"

namespace marvex::testing {
namespace {

constexpr std::size_t kCurvstepsOldroc = 50;

struct StepRun : CurvRun {
    StepRun()
    {
        spherefield(1, 5.0, 0.0);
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
        curvstep(run.ctx, run.ds, 1);
        EXPECT_NE(run.screen.find(w.screen), std::string::npos) << w.oldroc;
        EXPECT_GT(std::fabs(run.ds.curv.roc3dres(1, 1)[0]), 4.0) << w.oldroc;
    }
}

TEST(CurvSteps, V18bRunsNothingOnTheCorrectedPhaseNorOnTheNonlinearPath)
{
    StepRun run;
    run.ctx.iparam[kCurvstepsOldroc] = 2;
    curvstep(run.ctx, run.ds, 2);
    const std::vector<double> def = run.undeformed();
    nlcurvstep(run.ctx, run.ds, def);
    EXPECT_EQ(run.screen.find("dRoC"), std::string::npos);
    EXPECT_EQ(run.ds.curv.roc3dres(1, 1)[0], 0.0);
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
