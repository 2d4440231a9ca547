// The main program: defaults, the temporary folder, the warnings file, the deck and its
// checks, then the driver. A deck that cannot be opened is named back as typed before the
// deck reader starts. A fatal stop anywhere, and every fault that the lower floors throw
// (a failed read or write, a signal), arrives at guardedrun and becomes the exit status.
#include "driver/runmain.hpp"

#include "run/runcontext.hpp"
#include "run/runguard.hpp"
#include "run/stop.hpp"
#include "deck/checkoptions.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "driver/rundriver.hpp"
#include "driver/runmainargs.hpp"

namespace marvex {

int runmain(int argc, char** argv)
{
    RunContext ctx;
    for (int i = 1; i < argc; ++i) ctx.args.emplace_back(argv[i]);
    return runmain(ctx);
}

int runmain(RunContext& ctx, const std::function<void(RunContext&)>& afterchecks)
{
    return guardedrun(ctx, [&] {
        setdefaults(ctx);
        // A TMPDIR that cannot hold the scratch files stops the run before its first one.
        checktempfolder(ctx);
        if (!ctx.io.open(ctx.units.warn, "", FileStatus::Scratch)) {
            stoprun(ctx, {" **Error: the warnings scratch file can NOT be opened"}, StopTo::Screen);
        }
        checkdeckfound(ctx);
        readdeck(ctx);
        checkoptions(ctx);
        if (afterchecks) afterchecks(ctx);
        double response = 0.0;
        rundriver(ctx, response);
        ctx.io.closeall();
        // A deck that could not be run ends at End-of-Job, but the run has failed.
        return ctx.cardcounts.inputerror > 0 || ctx.outputincomplete ? 1 : 0;
    });
}

}  // namespace marvex
