// The OSLO command files of a run: the driver's tables handed to the OSLO writer.
#include "driver/oslooutput.hpp"

#include "driver/driverstate.hpp"
#include "driver/zemaxoutput.hpp"
#include "optics/oslowrite.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {


}  // namespace

void oslooutput(RunContext& ctx, DriverState& ds, int wvl)
{
    if (ctx.outopts.opt <= 0 || ctx.runcontrol.optprog != OptProg::Oslo) return;
    oslowrite(ctx, opticsruntables(ds), wvl);
}

}  // namespace marvex
