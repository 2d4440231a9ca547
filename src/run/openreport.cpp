// Opening and locking the report (see openreport.hpp).
#include "run/openreport.hpp"

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/outputfiles.hpp"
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
    const FileLock lock = ctx.io.lock(ctx.units.report);
    if (lock != FileLock::HeldElsewhere) {
        // The table's own notes (a screen that cannot be written) go to the report.
        ctx.io.setnoteunit(ctx.units.report);
        // Holding the job's lock, the run removes what an ended run of the job left.
        if (lock == FileLock::Taken) {
            for (const std::string& line : removedpartlines(removeleftparts(job))) ctx.io.write(ctx.units.report, line);
        }
        return;
    }
    // The report belongs to the other run: it is closed unwritten, and the stop goes to
    // the screen alone.
    ctx.io.close(ctx.units.report, CloseMode::Keep);
    stoprun(ctx, {" **Error: Job " + job + " is already running in this folder:",
                  "   " + report + " is locked by another run"},
            StopTo::Screen);
}

}  // namespace marvex
