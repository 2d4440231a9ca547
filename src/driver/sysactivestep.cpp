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
    // The first two curvature values of every influence function on the surfaces, slot by
    // slot: the control adds the strokes times them to the corrected surfaces' curvature.
    const int nsurf = std::min(ctx.cardcounts.nsurf, ds.actcurv.nslot);
    const std::int64_t nat = ds.cases.results.nat;
    std::vector<std::array<double, 2>> actcurv;
    if (nsurf > 0 && ds.actcurv.ncase == nat) {
        actcurv.reserve(static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(nat));
        for (int s = 1; s <= nsurf; ++s)
            for (std::int64_t a = 1; a <= nat; ++a) {
                const std::array<double, 3>& r = ds.actcurv.rocres(s, a);
                actcurv.push_back({r[0], r[1]});
            }
    }
    SysActiveInput in{ds.grids, ds.cases.results, ds.cases.tab, ds.rbres, ds.curv, ds.fits, sel, acecon, derived.ncon,
                      actrms, actcurv, run.cases, run.lincomb, ds.banner, std::max(ds.sizes.mxz, 1)};
    sysactive(ctx, in);
    if (ctx.actctl.genetic > 0)
        writewarn(ctx, {" ", " **Warning: Act placement optimization not", "   currently working with SYS WFE",
                        "   placement optimization is skipped"});
}

}  // namespace marvex
