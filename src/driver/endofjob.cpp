// End-of-Job of the driver.
#include "driver/endofjob.hpp"

#include "common/runcontext.hpp"
#include "common/warnings.hpp"
#include "driver/banner.hpp"
#include "driver/driverstate.hpp"

namespace marvex {

void endofjob(RunContext& ctx, DriverState& ds)
{
    const UnitTable& u = ctx.units;
    const int diag = ctx.outopts.diagprt;
    ctx.io.close(u.scr1, CloseMode::Delete);

    if (diag > 0) {
        printwarn(ctx, u.warn, u.report);
        if (ctx.reportopen()) {
            const RunBanner& b = ds.banner;
            std::string date, time;
            clocknow(date, time);
            for (const std::string& line :
                 {std::string(), std::string(), std::string("  *End-of-Job*"), "  " + b.product + " " + b.version,
                  "   Start=" + b.date + "  " + b.time, "   End  =" + date + "  " + time})
                ctx.io.write(u.report, line);
        }
        ctx.io.write(u.screen, "  End-of-Job");
    }

    // The CFD conversion files stay on disk for inspection at the high print levels.
    CloseMode cfd = diag > 2 ? CloseMode::Keep : CloseMode::Delete;
    ctx.io.close(u.cfdscr, cfd);
    ctx.io.close(u.densscr, cfd);

    for (int unit = 11; unit <= 76; ++unit) ctx.io.close(unit);

    if (ctx.outopts.cord == 1) {
        bool created = ctx.runcontrol.ncordsurf > 0 || ctx.runcontrol.ncordseg > 0;
        ctx.io.close(u.cordrel, created ? CloseMode::Keep : CloseMode::Delete);
        ctx.io.close(u.cordabs, created ? CloseMode::Keep : CloseMode::Delete);
    }

    ds.termtab = TermTab{};
    ds.model = ModelTables{};
    ds.fesetup = FeSetupWork{};
}

}  // namespace marvex
