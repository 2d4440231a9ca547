// The CODE V files of a fitting run: the driver's tables handed to the CODE V writers.
#include "driver/codevoutput.hpp"

#include "driver/driverstate.hpp"
#include "driver/zemaxoutput.hpp"
#include "optics/covdoe.hpp"
#include "optics/covwrite.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {


}  // namespace

void codevoutput(RunContext& ctx, DriverState& ds, int wvl)
{
    if (ctx.outopts.opt <= 0 || ctx.runcontrol.optprog != OptProg::Codev) return;
    const CovRun run = opticsruntables(ds);
    covwrite(ctx, run, wvl);
    if (ctx.cardcounts.grating > 0) covdoe(ctx, run, wvl);
}

}  // namespace marvex
