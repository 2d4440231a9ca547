// The per-stage data tables of the fitting paths (see datatables.hpp).
#include "driver/datatables.hpp"

#include "driver/driverstate.hpp"
#include "report/colstats.hpp"
#include "report/writevecsv.hpp"
#include "run/runcontext.hpp"

namespace marvex {

void datatables(RunContext& ctx, DriverState& ds, int stage)
{
    const ResultsArray& ra = ds.cases.results;
    // The selection is compared with the untranslated stage; only the kind handed to colstats
    // changes, from kCorrResidual to kFitResidual, while writevecsv below keeps the stage code.
    if (ctx.outopts.datasel == stage)
        colstats(ctx, stage == datakind::kCorrResidual ? datakind::kFitResidual : stage, ds.grids, ra, ds.banner.date, ds.banner.time, 1);
    // Two selectors naming the same stage still give one table.
    if (ctx.outopts.vecsel1 == stage || ctx.outopts.vecsel2 == stage)
        writevecsv(ctx, stage, ctx.cardcounts.nslot, ds.grids, ra, ds.cases.tab);
}

void actdatatables(RunContext& ctx, DriverState& ds, int kind)
{
    const ResultsArray& ra = ds.cases.results;
    // Unlike in datatables, the kind reaches colstats unchanged, so a residual here stays distinct
    // from the fit residual.
    if (ctx.outopts.datasel == kind) colstats(ctx, kind, ds.grids, ra, ds.banner.date, ds.banner.time, 1);
    if (ctx.outopts.vecsel1 == kind || ctx.outopts.vecsel2 == kind)
        writevecsv(ctx, kind, ctx.cardcounts.nslot, ds.grids, ra, ds.cases.tab);
}

}  // namespace marvex
