// Mode-shape fits and system wavefront error of dynamics runs (see dynwfestep.hpp).
#include "driver/dynwfestep.hpp"

#include <algorithm>
#include <vector>

#include "driver/driverstate.hpp"
#include "driver/linearfit.hpp"
#include "driver/reportsteps.hpp"
#include "driver/sysanalstep.hpp"
#include "dynamics/fitmodes.hpp"
#include "dynamics/systran.hpp"
#include "fitviews/fittypes.hpp"
#include "run/runcontext.hpp"
#include "dynamics/dynwfe.hpp"

namespace marvex {

void dynwfesteps(RunContext& ctx, DriverState& ds)
{
    const SolType sol = ctx.runcontrol.soltype;
    const int ndt = static_cast<int>(ds.cases.results.ndt);
    std::vector<int> modeno(static_cast<std::size_t>(std::max(ndt, 0)));
    std::vector<double> modefreq(modeno.size());
    for (int m = 0; m < ndt && m < static_cast<int>(ds.cases.tab.dist.size()); ++m) {
        modeno[static_cast<std::size_t>(m)] = ds.cases.tab.dist[static_cast<std::size_t>(m)].step;
        modefreq[static_cast<std::size_t>(m)] = ds.cases.tab.dist[static_cast<std::size_t>(m)].stepval;
    }

    // The mode RMS after the rigid-body subtraction, the fits of the modes, their errors.
    summarystep(ctx, ds, SumKind::RmsAdd);
    ErrNetTable errnet;
    fitmodesbegin(ctx);
    ds.fits = linearfit(ctx, ds, kFitStageInput);
    FitModesIn fm;
    fm.nslot = ctx.cardcounts.nslot;
    fm.ndt = ndt;
    fm.modeno = modeno;
    fm.modefreq = modefreq;
    fm.fits = ds.fits;
    fitmodes(ctx, fm, errnet);
    if (ctx.paramcopy.syswfe != 1) return;

    // The system analysis of the modes, then the response through the optics models.
    ctx.io.writelist(ctx.units.screen, {"  Begin System WFE Analysis - dynamics"});
    sysanalstep(ctx, ds);
    if (sol == SolType::Harm || sol == SolType::Rand) {
        DynWfeIn in;
        in.nm = ndt;
        in.ns = ds.dynsteps;
        in.ncmax = 2 * ctx.syswfe.nzpsys;
        in.modeno = modeno;
        in.modefreq = modefreq;
        in.errnet = &errnet;
        in.banner = &ds.banner;
        syswfe(ctx, in);
    } else if (sol == SolType::Tran) {
        systran(ctx);
    }
}

}  // namespace marvex
