// Opening and locking the report (see openreport.hpp).
#include "run/openreport.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

void openreport(RunContext& ctx, const std::string& job)
{
    const std::string report = job + ".fit";
    ctx.reportfile = padto(report, kFileLen);
    std::string why;
    if (!ctx.io.open(ctx.units.report, report, FileStatus::Append, FileForm::Formatted, &why)) {
        stoprun(ctx, {" **Error: Report file can NOT be opened: " + report, "   " + why});
    }
    if (ctx.io.lock(ctx.units.report) != FileLock::HeldElsewhere) return;
    // The report belongs to the other run: it is closed unwritten, and the stop goes to
    // the screen alone.
    ctx.io.close(ctx.units.report, CloseMode::Keep);
    stoprun(ctx, {" **Error: Job " + job + " is already running in this folder:",
                  "   " + report + " is locked by another run"},
            StopTo::Screen);
}

}  // namespace marvex
