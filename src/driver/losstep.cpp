// The driver's line-of-sight step (see losstep.hpp).
#include "driver/losstep.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "los/loscoef.hpp"
#include "los/loseqn.hpp"
#include "los/losread.hpp"
#include "los/losreport.hpp"
#include "run/runcontext.hpp"

namespace marvex {

bool losstep(RunContext& ctx, DriverState& ds, LosMode reportmode)
{
    SysOpt& so = ctx.sysopt;
    if (so.losread == 1) {
        so.losflag = 1;
        losread(ctx, ds.lostab);
    } else if (so.losflag == 1) {
        loscoef(ctx, ds.lostab);
    } else {
        return false;
    }
    // The equations go to the equation file while the driver holds it open, once a run:
    // the FE program rejects a component made dependent twice.
    if (ctx.eqnopt.los == 1 && !ds.loseqnwritten && ctx.io.isopen(ctx.units.eqnbdf)) {
        loswriteequations(ctx, ds.lostab, std::min(ctx.cardcounts.nsurf, ds.lostab.nslot), ds.eqnnum);
        ds.loseqnwritten = true;
    }
    if (reportmode == LosMode::NoReport) return true;
    LosReportIn in;
    in.mode = reportmode;
    in.coef = &ds.lostab;
    in.rb = &ds.rbres.dist;
    in.curv = &ds.curv;
    std::vector<int> modeno;
    if (reportmode == LosMode::Modes) {
        const std::int64_t n = std::min<std::int64_t>(ds.rbres.dist.ncase, static_cast<std::int64_t>(ds.cases.tab.dist.size()));
        modeno.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
        for (std::int64_t i = 1; i <= n; ++i) modeno.push_back(ds.cases.tab.row(static_cast<int>(i)).step);
        in.modeno = modeno;
    }
    in.date = ds.banner.date;
    in.time = ds.banner.time;
    losreport(ctx, in, ds.dr3id, ds.dresp);
    return true;
}

}  // namespace marvex
