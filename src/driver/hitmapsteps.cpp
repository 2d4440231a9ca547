// The path-integration outputs of the arrays (see hitmapsteps.hpp).
#include "driver/hitmapsteps.hpp"

#include "arrays/arrtables.hpp"
#include "arrays/hitout.hpp"
#include "arrays/sumtable.hpp"
#include "driver/driverstate.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Both steps pass driver state to the array output routines and stamp it with the banner's maker,
// product, version, date and time. They keep nothing between calls.
void pathsummarystep(RunContext& ctx, DriverState& ds, PathSum kind)
{
    const RunStamp stamp{ds.banner.maker, ds.banner.product, ds.banner.version, ds.banner.date, ds.banner.time};
    sumtable(ctx, kind, ds.grids, ds.cases.results, stamp);
}

void hitmapstep(RunContext& ctx, DriverState& ds, int kind, int iwave)
{
    // Leaves before the tables are gathered.
    if (ctx.cardcounts.hitout <= 0 || ctx.paramcopy.xhitout != 0) return;
    ArrTables t;
    // These are addresses of members of ds, not copies, so ds must stay alive and in place until
    // hitout returns.
    t.grids = &ds.grids;
    t.elems = &ds.model.elemtab;
    t.results = &ds.cases.results;
    t.cases = &ds.cases.tab;
    t.banner = {ds.banner.maker, ds.banner.product, ds.banner.version, ds.banner.date, ds.banner.time};
    hitout(ctx, kind, t, iwave);
}

}  // namespace marvex
