// Start-up of one run. The phases are filled in as the subsystems arrive; a fatal stop
// anywhere arrives here as RunStop and becomes the exit status.
#include "driver/runmain.hpp"

#include "common/runcontext.hpp"
#include "common/stop.hpp"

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
        if (ctx.args.empty() || ctx.args[0].find_first_not_of(' ') == std::string::npos) {
            stoprun(ctx, {" No input file specified.", " usage: marvexengine filename"}, StopTo::Screen);
        }
        ctx.io.closeall();
        return 0;
    } catch (const RunStop& stop) {
        ctx.io.closeall();
        return stop.code;
    }
}

}  // namespace marvex
