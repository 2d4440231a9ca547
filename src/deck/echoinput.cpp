// The input echo: the section "ECHO OF INPUT DATA" of the report, written by the driver
// after the report header at print levels above 1, so that an engineer can audit what
// the engine understood of the deck. It reads the records only. The sections live in
// the echo_*.cpp files; the line layout and the shared lookups in echo_lines.cpp.
#include "deck/echoinput.hpp"

#include "run/runcontext.hpp"
#include "deck/echo_lines.hpp"

namespace marvex {

void echoinput(RunContext& ctx)
{
    if (!ctx.reportopen()) return;  // a deck without OUTNAME% has no report to echo into
    echo::EchoOut out(ctx);
    const echo::EchoIndex index(ctx);
    echo::runoptions(out);
    echo::surfaces(out, index);
    echo::lensdata(out, index);
    echo::fitoptions(out);
    echo::gratingfits(out);
    echo::disturbances(out, index);
    echo::actuators(out);
    echo::arrayoutput(out);
    echo::outputfiles(out);
    echo::inputfiles(out);
    if (ctx.outopts.diagprt >= kDiagDebug) echo::parameters(out);
}

}  // namespace marvex
