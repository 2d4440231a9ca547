// The CODE V sequence files of a fitting run.
#include "driver/codevoutput.hpp"

#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr int kOptprogCodev = 1;

}  // namespace

void codevoutput(RunContext& ctx, DriverState& /*ds*/, int /*wvl*/)
{
    if (ctx.outopts.opt <= 0 || ctx.runcontrol.optprog != kOptprogCodev) return;
    notavailable(ctx, "CODE V sequence files");
}

}  // namespace marvex
