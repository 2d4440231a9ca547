// Surface plots and coefficient files of the output stage, from the driver's tables.
#include "driver/plotcofoutputs.hpp"

#include <algorithm>
#include <vector>

#include "run/runcontext.hpp"
#include "arrays/cof1out.hpp"
#include "arrays/cofcards.hpp"
#include "arrays/surfplot.hpp"
#include "driver/driverstate.hpp"
#include "driver/fitruninfo.hpp"

namespace marvex {

// The plots come first because they need only the driver's tables and not the fit summary. That
// summary is built once, when at least one coefficient file is switched on, and the writers share
// it; with none on, the pass ends after the plots.
void plotcofoutputs(RunContext& ctx, DriverState& ds, int iwave)
{
    const OutOpts& o = ctx.outopts;
    if (o.nplot > 0) {
        SurfPlotTables t;
        t.grids = &ds.grids;
        t.elems = &ds.model.elemtab;
        t.results = &ds.cases.results;
        // An empty difference table is handed over as a null pointer, not as a table without
        // values.
        t.difftab = ds.difftab.v.empty() ? nullptr : &ds.difftab;
        t.iwave = iwave;
        surfplot(ctx, t);
    }
    if (o.cof1 <= 0 && o.cof4 <= 0 && o.cof5 <= 0) return;
    const FitRunInfo run = fitruninfo(ctx, ds);
    if (o.cof1 > 0) {
        // every slot's surface id, grating companion slots included
        const int nslots = std::clamp(std::max(ctx.cardcounts.fitslots, ctx.cardcounts.nslot), 0,
                                      static_cast<int>(ctx.surftab.id.capacity) - 1);
        // Slot numbers start at 1, so the count is held one below the id table's capacity, and
        // slot s lands at sids[s - 1]. With 4 fit slots and 6 slots in all, six ids are passed.
        std::vector<int> sids(static_cast<std::size_t>(nslots));
        for (int s = 1; s <= nslots; ++s) sids[static_cast<std::size_t>(s - 1)] = ctx.surftab.id[static_cast<std::size_t>(s)];
        const FitStatTab stats = fitstattab(ds.fits, ds.cases.results.ndt);
        Cof1Call call;
        call.ndt = ds.cases.results.ndt;
        call.soltype = ctx.runcontrol.soltype;
        call.iwave = iwave;
        call.cases = run.cases;
        call.sids = sids;
        call.stats = &stats;
        cof1out(ctx, call);
    }
    if (o.cof4 > 0) cof4out(ctx, run, ds.fits);
    if (o.cof5 > 0) cof5out(ctx, run, ds.fits);
}

}  // namespace marvex
