// The main program: defaults, the warnings file, the deck and its checks, then the driver.
// A deck that cannot be opened is named back as typed before the deck reader starts.
// A fatal stop anywhere arrives here as RunStop and becomes the exit status.
#include "driver/runmain.hpp"

#include <cstdio>
#include <exception>

#include "common/textwindow.hpp"
#include "run/runcontext.hpp"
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
    try {
        setdefaults(ctx);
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
    } catch (const RunStop& stop) {
        ctx.io.closeall();
        return stop.code;
    } catch (const TextReadError& e) {
        // A line read that failed part-way: the run stops as every reader's read error does.
        try {
            stoprun(ctx, textreaderror(e));
        } catch (const RunStop& stop) {
            return stop.code;
        }
    } catch (const std::exception& e) {
        // A failure no reader foresaw (a file that vanished, memory exhausted) still ends
        // the run with a message and status 1 rather than an abort.
        ctx.io.closeall();
        std::fprintf(stderr, " **Error: run stopped: %s\n", e.what());
        return 1;
    }
}

}  // namespace marvex
