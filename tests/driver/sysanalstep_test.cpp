// The driver's system-analysis steps: which of the system files the common preparation
// opens for which switches, and the requests that stop at the start of the analysis until
// their writers exist (plots, the evaluation mesh, the weighted combination of models).
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/driverstate.hpp"
#include "driver/sysanalstep.hpp"
#include "run/runcontext.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing {
namespace {

TEST(SystemAnalysisStep, FilesOpenedByTheirSwitches)
{
    struct Files {
        const char* name;
        int sens, sys, check, sum1, sum2;
        bool lom, cof, sum;
    };
    const Files cases[] = {
        {"nothing asked", 0, 0, 0, 0, 0, false, false, false},
        {"OUTSENS", 1, 0, 0, 0, 0, true, false, false},
        {"OUTSYS", 0, 1, 0, 0, 0, false, true, false},
        {"PARAM CHECK alone", 0, 0, 1, 0, 0, false, true, false},
        {"OUTSUM1", 0, 0, 0, 1, 0, false, false, true},
        {"OUTSUM2 alone", 0, 0, 0, 0, 1, false, false, true},
    };
    for (const Files& f : cases) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        RunContext ctx;
        ctx.jobname = (dir.path / "job").string();
        ctx.paramcopy.syswfe = 1;
        ctx.outopts.sens = f.sens;
        ctx.outopts.sys = f.sys;
        ctx.paramcopy.check = f.check;
        ctx.outopts.sum1 = f.sum1;
        ctx.outopts.sum2 = f.sum2;
        syswfefiles(ctx);
        EXPECT_TRUE(ctx.io.isopen(ctx.units.dynscr1));
        EXPECT_EQ(ctx.io.isopen(ctx.units.wfelom), f.lom);
        EXPECT_EQ(ctx.io.isopen(ctx.units.cofwfe), f.cof);
        EXPECT_EQ(ctx.io.isopen(ctx.units.sumwfe), f.sum);
        ctx.io.closeall();
        EXPECT_EQ(std::filesystem::exists(dir.path / "job_cof_wfe.csv"), f.cof);
    }
    RunContext off;
    syswfefiles(off);
    EXPECT_FALSE(off.io.isopen(off.units.dynscr1));
}

TEST(SystemAnalysisStep, RequestsNotYetServedStopTheRun)
{
    struct Stop {
        const char* name;
        SolType sol;
        int plots, mesh, models;
        const char* line;
    };
    const Stop cases[] = {
        {"FIT with plots", SolType::Fit, 1, 0, 1, " **Error: System WFE plots are not available in this build"},
        {"FIT with the mesh", SolType::Fit, 0, 1, 1, " **Error: System WFE evaluation meshes are not available in this build"},
        {"ACT with two models", SolType::Act, 0, 0, 2,
         " **Error: Weighted combinations of linear optics models are not available in this build"},
    };
    for (const Stop& s : cases) {
        SCOPED_TRACE(s.name);
        RunContext ctx;
        DriverState ds;
        ctx.paramcopy.syswfe = 1;
        ctx.runcontrol.soltype = s.sol;
        ctx.sysopt.wfeout = s.plots;
        ctx.sysopt.wfemesh = s.mesh;
        ctx.syspairs.assign(static_cast<std::size_t>(s.models), {1, 1});
        const std::string screen = screenofstop(ctx, [&] { sysanalstep(ctx, ds); });
        EXPECT_NE(screen.find(s.line), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace marvex::testing
