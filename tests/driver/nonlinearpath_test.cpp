// The nonlinear fitting path of the driver: the number of correction passes and their
// report lines, the deformed-position table it creates, and the warning of a solution type
// whose actuator correction or dynamics the path does not make.
#include <gtest/gtest.h>

#include "../rigidbody/rigidfixture.hpp"
#include "run/warnings.hpp"
#include "rigidbody/rbfit.hpp"
#include "driver/nonlinearpath.hpp"

namespace marvex::testing {
namespace {

struct PathRun : RigidRun {
    PathRun(int nlpass, int sol)
    {
        ctx.runcontrol.radcor = 1;
        ctx.runcontrol.soltype = static_cast<SolType>(sol);
        ctx.iparam[20] = nlpass;
        ctx.surftab.geomtype[1] = 1;
        ctx.surftab.geomprm[1][1] = kCapRadius;
        for (std::int64_t e = 1; e <= 61; ++e) vals(1, e)[0] = 1e-3 * g.gridxyz[static_cast<std::size_t>(e - 1)][0];
        ds.sizes.mxz = 100;
        ds.grids = g;
        ds.cases.results = ra;
        rbfit(ctx, RbMode::Dist, nslot, ds.grids, ds.cases.results, 0, ds.rbres);
    }
    std::string reporttext()
    {
        std::string all;
        for (const auto& l : report()) all += l + "\n";
        return all;
    }
};

TEST(NonlinearPath, PassesFollowNlpass)
{
    struct Case {
        int nlpass;
        int lines;  // pass lines written (passes 2..n)
    };
    for (Case k : {Case{0, 0}, Case{1, 0}, Case{3, 2}}) {
        PathRun run(k.nlpass, 0);
        nonlinearpath(run.ctx, run.ds);
        const std::string rep = run.reporttext();
        int found = 0;
        for (std::size_t at = rep.find("  Begin NL Correction Pass # ="); at != std::string::npos;
             at = rep.find("  Begin NL Correction Pass # =", at + 1))
            ++found;
        EXPECT_EQ(found, k.lines) << k.nlpass;
        if (k.nlpass == 3) {
            EXPECT_NE(rep.find("\n\n  Begin NL Correction Pass # =   2\n"), std::string::npos) << rep;
            EXPECT_NE(rep.find("  Begin NL Correction Pass # =   3\n"), std::string::npos);
        }
        EXPECT_EQ(run.ds.defxyz.ngt, run.g.ngt);
        EXPECT_EQ(run.ds.defxyz.ncase, 2);
        // Entry 13 (radius 20) slid outward by 1e-3 of its x: its deformed position moved.
        EXPECT_NE(run.ds.defxyz.at(13, 1)[0], run.g.gridxyz[12][0]);
        EXPECT_EQ(run.ds.nlfitkind, CaseKind::LoadFactor);
    }
}

TEST(NonlinearPath, DynamicsAndActuatorRunsAreToldWhatThePathLeavesOut)
{
    for (int sol : {1, 2}) {
        PathRun run(0, sol);
        nonlinearpath(run.ctx, run.ds);
        printwarn(run.ctx, run.ctx.units.warn, run.ctx.units.report);
        const std::string rep = run.reporttext();
        const char* want = sol == 1 ? "NO actuator correction is made on the nonlinear path"
                                    : "NO dynamic response is computed on the nonlinear path";
        EXPECT_NE(rep.find(want), std::string::npos) << rep;
    }
    PathRun fit(0, 0);
    nonlinearpath(fit.ctx, fit.ds);
    printwarn(fit.ctx, fit.ctx.units.warn, fit.ctx.units.report);
    EXPECT_EQ(fit.reporttext().find("on the nonlinear path"), std::string::npos);
}

}  // namespace
}  // namespace marvex::testing
