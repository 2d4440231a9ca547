// The per-kind output steps of the fitting paths (see arraysteps.hpp). The array run writes
// the array files of every format and their plots, and the grid-file interpolation its
// FE-side files; a request for the array meshes and results of the FE post-processors
// stops the run at this step with the "not available in this build" message, before
// anything of the kind is written.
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

// The first capability a request of data kind `kind` asks for that this build lacks.
const char* arraysteps_unserved(const RunContext& ctx, int kind)
{
    const HitReq& h = ctx.hitreq;
    const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
    for (int e = 1; e <= nhit; ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (h.kind[se] != kind || h.format[se] == arrfmt::kFem) continue;
        const int v = h.vis[se];
        if (v >= vizopt::kDis && v <= vizopt::kBoth) return "Array meshes and results for the FE post-processor";
    }
    return nullptr;
}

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
    if (const char* what = arraysteps_unserved(ctx, kind)) notavailable(ctx, what);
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
