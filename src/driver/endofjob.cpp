// End-of-Job of the driver.
#include "driver/endofjob.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/warnings.hpp"
#include "driver/banner.hpp"
#include "driver/driverstate.hpp"

namespace marvex {

namespace {

// A deck that the checks rejected ends here with exit status 1: the screen says so and
// where the warnings that tell why can be read, since a batch user may see nothing else.
void inputerrorlines(RunContext& ctx, int diag)
{
    std::string where = "   They are listed in the WARNINGS section above.";
    if (diag <= kDiagNone)
        where = "   DIAGPRT NONE keeps their warnings out of the report; rerun with DIAGPRT STD.";
    else if (ctx.reportopen())
        where = "   They are listed in the WARNINGS section of " + std::string(rtrim(ctx.reportfile)) + ".";
    for (const std::string& line : {std::string(" **The deck has input errors: the analysis was not run."), where})
        ctx.io.write(ctx.units.screen, line);
}

}  // namespace

void endofjob(RunContext& ctx, DriverState& ds)
{
    const UnitTable& u = ctx.units;
    const int diag = ctx.outopts.diagprt;
    ctx.io.close(u.scr1, CloseMode::Delete);

    // A host's evaluation returns to the host without the warnings and the closing lines.
    if (diag > kDiagNone && ds.host == nullptr) {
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
        if (ctx.cardcounts.inputerror > 0) inputerrorlines(ctx, diag);
        ctx.io.write(u.screen, "  End-of-Job");
    } else if (ctx.cardcounts.inputerror > 0) {
        inputerrorlines(ctx, diag);
    }

    // The CFD conversion files stay on disk for inspection at the high print levels.
    CloseMode cfd = diag > kDiagMed ? CloseMode::Keep : CloseMode::Delete;
    ctx.io.close(u.cfdscr, cfd);
    ctx.io.close(u.densscr, cfd);

    // The report is closed last: a close that fails can still be told in it.
    for (int unit = 11; unit <= 76; ++unit)
        if (unit != u.report) ctx.io.close(unit);

    if (ctx.outopts.cord == 1) {
        bool created = ctx.runcontrol.ncordsurf > 0 || ctx.runcontrol.ncordseg > 0;
        ctx.io.close(u.cordrel, created ? CloseMode::Keep : CloseMode::Delete);
        ctx.io.close(u.cordabs, created ? CloseMode::Keep : CloseMode::Delete);
    }
    ctx.io.close(u.report);

    ds.termtab = TermTab{};
    ds.model = ModelTables{};
    ds.fesetup = FeSetupWork{};
}

}  // namespace marvex
