// The dynamics branch of the driver (see dynamicsbranch.hpp).
#include "driver/dynamicsbranch.hpp"

#include "driver/driverstate.hpp"
#include "driver/dynwfestep.hpp"
#include "driver/losstep.hpp"
#include "driver/ssoutputstep.hpp"
#include "driver/stateeqn.hpp"
#include "dynamics/ssexpand.hpp"
#include "los/losreport.hpp"
#include "run/runcontext.hpp"

namespace marvex {

void dynamicsbranch(RunContext& ctx, DriverState& ds)
{
    // Steps 1 and 2: the line of sight of the mode shapes.
    losstep(ctx, ds, LosMode::Modes);
    // Step 3: the named state-space node and force entries become node entries.
    SsOpts& ss = ctx.ssopts;
    if (ss.ssgen > 0) {
        expandnamednodes(ss.xnode, ss.nxnode, ss.xnodeset, ss.nxnodeset, ctx.model.comptab);
        expandnamednodes(ss.xforce, ss.nxforce, ss.xforceset, ss.nxforceset, ctx.model.comptab);
    }
    // Step 4: the modal response.
    stateeqn(ctx, ds);
    // Steps 5 to 8: mode fits, system wavefront and state-space output.
    if (ctx.paramcopy.syswfe == 1 || ss.ssgen > 0) dynwfesteps(ctx, ds);
    if (ss.ssgen > 0) ssoutputstep(ctx, ds);
    // Step 9: the run goes on to End-of-Job.
}

}  // namespace marvex
