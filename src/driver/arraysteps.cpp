// The per-kind output steps of the fitting paths (see arraysteps.hpp). The array run writes
// the array files of every format and their plots, and the grid-file interpolation its
// FE-side files. The array run also writes the array meshes and results for the FE
// post-processor that the requests ask for.
#include "driver/arraysteps.hpp"

#include <algorithm>

#include "arrays/arrinterp.hpp"
#include "arrays/gridinterp.hpp"
#include "arrays/arrkind.hpp"
#include "arrays/arrtables.hpp"
#include "run/runcontext.hpp"
#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"

namespace marvex {

namespace {

bool arraysteps_femrequest(const RunContext& ctx, int kind)
{
    const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
    for (int e = 1; e <= nhit; ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (ctx.hitreq.kind[se] == kind && ctx.hitreq.format[se] == arrfmt::kFem) return true;
    }
    return false;
}

}  // namespace

void arraystep(RunContext& ctx, DriverState& ds, int kind, bool deformed)
{
    if (ctx.cardcounts.hitout <= 0 || ctx.paramcopy.xhitout != 0) return;
    ArrTables t;
    t.grids = &ds.grids;
    t.elems = &ds.model.elemtab;
    t.results = &ds.cases.results;
    t.difftab = ds.difftab.v.empty() ? nullptr : &ds.difftab;
    t.fits = &ds.fits;
    t.cases = &ds.cases.tab;
    t.defxyz = deformed ? &ds.defxyz : nullptr;
    t.banner = {ds.banner.maker, ds.banner.product, ds.banner.version, ds.banner.date, ds.banner.time};
    arrinterp(ctx, kind, t);
    if (kind >= datakind::kInput && kind <= datakind::kOpd && arraysteps_femrequest(ctx, kind)) gridinterp(ctx, kind, t);
}

}  // namespace marvex
