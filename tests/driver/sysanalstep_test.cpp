// The driver's system-analysis steps: which of the system files the common preparation
// opens for which switches, and the analysis of a stage with plots, the evaluation mesh and
// several models.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/driverstate.hpp"
#include "driver/sysanalstep.hpp"
#include "run/runcontext.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing {
namespace {

// Each row turns on syswfe plus the switches named, then compares the open state of three units
// with the row's expectations; dynscr1 must be open in every row, even with no output asked.
TEST(SystemAnalysisStep, FilesOpenedByTheirSwitches)
{
    // The integers are copied into the context as switches; the three flags are the expected open
    // states of wfelom, cofwfe and sumwfe.
    struct Files {
        const char* name;
        int sens, sys, check, sum1, sum2;
        bool lom, cof, sum;
    };
    // Two units answer to more than one switch: sys or check alone opens cofwfe, and sum1 or sum2
    // alone opens sumwfe.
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
        // A new context per row keeps the switches and open units of one row out of the next.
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
        // Looked up after closeall, so the coefficient file has to outlast its unit, and must not
        // exist at all when neither sys nor check is set.
        EXPECT_EQ(std::filesystem::exists(dir.path / "job_cof_wfe.csv"), f.cof);
    }
    // With syswfe left at its default, not even dynscr1 may open.
    RunContext off;
    syswfefiles(off);
    EXPECT_FALSE(off.io.isopen(off.units.dynscr1));
}

// Plots, the evaluation mesh and the combination of several models are served by the
// analysis itself: the step no longer stops for them.
TEST(SystemAnalysisStep, PlotsMeshAndCombinationRunThrough)
{
    struct Run {
        const char* name;
        SolType sol;
        int plots, mesh, models;
    };
    const Run runs[] = {
        {"FIT with plots", SolType::Fit, 1, 0, 1},
        {"FIT with the mesh", SolType::Fit, 0, 1, 1},
        {"ACT with two models", SolType::Act, 0, 0, 2},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        RunContext ctx;
        DriverState ds;
        std::string screen;
        ctx.io.capturescreen(&screen);
        ctx.jobname = dir.file("job");
        ctx.paramcopy.syswfe = 1;
        ctx.runcontrol.soltype = r.sol;
        ctx.sysopt.wfeout = static_cast<WfeOut>(r.plots);
        ctx.sysopt.wfemesh = r.mesh;
        ctx.sysopt.fitwfe = 10;
        ctx.sysopt.fitn = 2;
        ctx.sysopt.fitm = 2;
        ctx.sysopt.nfld = r.models;
        ctx.sysopt.nwvl = 1;
        // The pair list and lomattr get one entry per model, matching nfld: the ACT row has two of
        // each, the FIT rows one.
        ctx.syspairs.assign(static_cast<std::size_t>(r.models), {1, 1});
        ctx.syswfe.lomattr.assign(static_cast<std::size_t>(r.models), {0.0, 0.0, 1.0, 500.0, 1.0});
        EXPECT_NO_THROW(sysanalstep(ctx, ds));
        EXPECT_EQ(screen.find("not available"), std::string::npos) << screen;
        EXPECT_EQ(ctx.syswfe.lomweight.size(), static_cast<std::size_t>(r.models));
        // The context holds a pointer to screen, which is declared later and so destroyed first;
        // detaching it here keeps the pointer from outliving the string.
        ctx.io.capturescreen(nullptr);
    }
}

}  // namespace
}  // namespace marvex::testing
