// Report and export steps of the fitting paths.
#include "driver/reportsteps.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "driver/driverstate.hpp"
#include "report/dispsum.hpp"
#include "report/writdisp.hpp"
#include "report/writrackrb.hpp"
#include "report/writracknod.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

RunStamp reportsteps_stamp(const RunBanner& b) { return {b.maker, b.product, b.version, b.date, b.time}; }

// Closing comes first because the channel may still hold an earlier table: segtab serves both
// _seg_rel.csv and _rack_seg.csv.
void reportsteps_createcsv(RunContext& ctx, int unit, const char* suffix)
{
    const std::string name = std::string(uptoblank(ctx.jobname)) + suffix;
    ctx.io.close(unit);
    openoutput(ctx, unit, name);
    ctx.io.rewind(unit);
}

}  // namespace

void summarystep(RunContext& ctx, DriverState& ds, SumKind kind)
{
    const RunStamp stamp = reportsteps_stamp(ds.banner);
    dispsum(ctx, kind, DispSumData{ds.grids, ds.cases.results, ds.cases.tab, ds.rbres, ds.curv, ds.fitaxes, stamp});
}

void exportstep(RunContext& ctx, DriverState& ds, DispExport kind)
{
    const RunStamp stamp = reportsteps_stamp(ds.banner);
    writdisp(ctx, kind, DispExportData{ds.grids, ds.cases.results, ds.cases.tab, stamp});
}

void segrelativestep(RunContext& ctx, DriverState& ds, RackStage stage, std::string_view title2)
{
    // Returning before the file step means a run without segments creates no empty table.
    if (ctx.cardcounts.nseg <= 0) return;
    const bool companion = ctx.outopts.seg == 1;
    // AfterRadial starts the file afresh even when the channel is open; another stage creates it
    // only if the channel is closed, so rows already written there are kept.
    if (companion && (stage == RackStage::AfterRadial || !ctx.io.isopen(ctx.units.segtab))) reportsteps_createcsv(ctx, ctx.units.segtab, "_seg_rel.csv");
    writrackrb(ctx, stage, ds.rbres, "SEGMENT RELATIVE = Segment RB - Parent RB", title2, companion, ds.rackrb);
}

void rackingstep(RunContext& ctx, DriverState& ds)
{
    const OutOpts& o = ctx.outopts;
    ds.rackrb.create(ctx.cardcounts.nslot, ds.rbres.dist.ncase);
    // Either option may name either table, so their order does not matter: Nodes then Segments
    // gives both files, and Segments twice gives one.
    const auto asked = [&o](RackOut table) { return o.rackout1 == table || o.rackout2 == table; };
    const bool segcsv = asked(RackOut::Segments);
    if (segcsv) reportsteps_createcsv(ctx, ctx.units.segtab, "_rack_seg.csv");
    // This call does not depend on segcsv, which only tells the writer whether the file was asked
    // for.
    writrackrb(ctx, RackStage::AsRead, ds.rbres, "SEGMENT RACKING = Segment RB - Parent RB", "INPUT as read NO Radial Correction", segcsv,
               ds.rackrb);
    const bool nodcsv = asked(RackOut::Nodes);
    if (nodcsv) reportsteps_createcsv(ctx, ctx.units.racknod, "_rack_nod.csv");
    writracknod(ctx, ds.grids, ds.cases.results, ds.cases.tab, ds.rbres, ds.rackrb, nodcsv);
    // Exporting must stay last: it takes the same results that writracknod has just changed, so an
    // earlier call would still include each slot's own motion.
    if (o.dis == 1 || o.spcd == 1) exportstep(ctx, ds, DispExport::Racking);
}

}  // namespace marvex
