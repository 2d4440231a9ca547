// Start-up of one run. The phases are filled in as the subsystems arrive; a fatal stop
// anywhere arrives here as RunStop and becomes the exit status.
#include "driver/runmain.hpp"

#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"

namespace marvex {

int runmain(int argc, char** argv)
{
    RunContext ctx;
    for (int i = 1; i < argc; ++i) ctx.args.emplace_back(argv[i]);
    return runmain(ctx);
}

int runmain(RunContext& ctx)
{
    try {
        setdefaults(ctx);
        if (!ctx.io.open(ctx.units.warn, "", FileStatus::Scratch)) {
            stoprun(ctx, {" **Error: the warnings scratch file can NOT be opened"}, StopTo::Screen);
        }
        readdeck(ctx);
        ctx.io.closeall();
        return 0;
    } catch (const RunStop& stop) {
        ctx.io.closeall();
        return stop.code;
    }
}

}  // namespace marvex
