// The actuator path's call of the system active control (see sysactivestep.hpp).
#include "driver/sysactivestep.hpp"

#include <algorithm>
#include <array>

#include "actuators/acecon.hpp"
#include "driver/driverstate.hpp"
#include "driver/fitruninfo.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "syswfe/sysactive.hpp"

namespace marvex {

void sysactivestep(RunContext& ctx, DriverState& ds, const std::vector<double>& actrms, const std::vector<int>& sel,
                   Acecon& acecon, const ActDerived& derived)
{
    const FitRunInfo run = fitruninfo(ctx, ds);
    // The curvature of the corrected surfaces is fitted again from the corrected
    // displacements after the correction, so the influence functions carry no curvature
    // table of their own.
    const std::vector<std::array<double, 2>> actcurv;
    SysActiveInput in{ds.grids, ds.cases.results, ds.cases.tab, ds.rbres, ds.curv, ds.fits, sel, acecon, derived.ncon,
                      actrms, actcurv, run.cases, run.lincomb, ds.banner, std::max(ds.sizes.mxz, 1)};
    sysactive(ctx, in);
    if (ctx.actctl.genetic > 0)
        writewarn(ctx, {" ", " **Warning: Act placement optimization not", "   currently working with SYS WFE",
                        "   placement optimization is skipped"});
}

}  // namespace marvex
