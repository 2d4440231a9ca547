// The Zemax macros of a fitting run: the driver's tables handed to the Zemax writer.
#include "driver/zemaxoutput.hpp"

#include "driver/driverstate.hpp"
#include "optics/zmxphase.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {


}  // namespace

// The result holds the addresses of tables inside ds, so ds must outlive it and later changes to
// those tables show through it.
ZmxRun opticsruntables(DriverState& ds)
{
    const RunBanner& b = ds.banner;
    const CaseTab& tab = ds.cases.tab;
    ZmxRun run;
    run.frame = ZmxFrame{b.maker, b.product, b.version, b.date, b.time, tab.caselines};
    run.ncase = ds.cases.results.ndt;
    for (std::int64_t lc = 1; lc <= run.ncase; ++lc) {
        // Stops the titles at the last row the case table has, while ncase keeps the full count:
        // with ndt 5 and 3 rows, titles gets 3 entries and ncase stays 5.
        if (static_cast<std::size_t>(lc) > tab.dist.size()) break;
        const CaseRow& row = tab.row(static_cast<int>(lc));
        run.titles.push_back({row.title, row.subtitle, row.label});
    }
    run.rb = &ds.rbres.dist;
    run.curv = &ds.curv;
    run.fits = &ds.fits;
    run.rbgroups = &ds.rbgroups;
    run.rmax = &ds.grids.aperrmax;
    run.prescriptions = &ds.prescriptions;
    return run;
}

void zemaxoutput(RunContext& ctx, DriverState& ds, int wvl)
{
    if (ctx.outopts.opt <= 0 || ctx.runcontrol.optprog != OptProg::Zemax) return;
    const ZmxRun run = opticsruntables(ds);
    // Both writers take the same run, so the tables are gathered once.
    zmxwrite(ctx, run, wvl);
    zmxphase(ctx, run, wvl);
}

}  // namespace marvex
