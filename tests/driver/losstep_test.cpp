// The driver's line-of-sight step and the equation file: the LoS equations are written
// once a run, and only while the equation file is open; the coefficient files are
// written afresh by every call.
#include "driver/losstep.hpp"

#include <gtest/gtest.h>

#include <string>

#include "../los/losoptics.hpp"
#include "driver/driverstate.hpp"
#include "los/losreport.hpp"

namespace marvex {
namespace {

std::size_t losstep_count(const std::string& text, const std::string& what)
{
    return lostest::occurrences(text, what);
}

TEST(LosStep, EquationsOnceWhileTheEquationFileIsOpen)
{
    lostest::LosRun run;
    lostest::addfolded(run);
    lostest::losray(run, 0, lostest::kLosIdentity, {0, 0, 0}, {0.0, 0.0, -5.0}, {0.0, 0.0, 1.0});
    RunContext& ctx = run.ctx;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.eqnopt.los = 1;
    ctx.eqnopt.losmpc = 1;
    ctx.eqnopt.losstart = 9;
    ctx.eqnopt.losopt = LosEqnForm::Large;
    ctx.outopts.losc = 1;
    DriverState ds;
    ds.eqnnum.on = true;

    // No equation file open: nothing written, no file made.
    EXPECT_TRUE(losstep(ctx, ds, LosMode::NoReport));
    EXPECT_FALSE(ds.loseqnwritten);
    EXPECT_FALSE(std::filesystem::exists(run.path("job_mpc.bdf")));

    // Two calls with the file open (the equation stage and the output stage of a DR3TEST
    // run): one block of equations.
    ASSERT_TRUE(ctx.io.open(ctx.units.eqnbdf, run.path("job_mpc.bdf"), FileStatus::Replace));
    EXPECT_TRUE(losstep(ctx, ds, LosMode::NoReport));
    EXPECT_TRUE(losstep(ctx, ds, LosMode::NoReport));
    EXPECT_TRUE(ds.loseqnwritten);
    ctx.io.close(ctx.units.eqnbdf);
    ctx.io.close(ctx.units.cim);
    const std::string eqn = run.file("job_mpc.bdf");
    EXPECT_EQ(losstep_count(eqn, "$ End LoS Equation"), 1u) << eqn;
    EXPECT_EQ(losstep_count(eqn, "\nGRID     9999000"), 1u) << eqn;
    // The card file holds one copy after three calls.
    const std::string cim = run.file("job_cim.txt");
    EXPECT_EQ(losstep_count(cim, "LOSCOF*      100        LITX"), 1u) << cim;
}

TEST(LosStep, NothingWithoutTheSwitch)
{
    lostest::LosRun run;
    run.ctx.sysopt.losflag = 0;
    DriverState ds;
    EXPECT_FALSE(losstep(run.ctx, ds, LosMode::Static));
}

}  // namespace
}  // namespace marvex
