// The system wavefront error step of transient runs (see systran.hpp).
#include "dynamics/systran.hpp"

#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Writes begin and end lines and a warning, and computes no response. The begin line reaches the
// screen in every case, while the end line and the report lines depend on the diagnostics level.
void systran(RunContext& ctx)
{
    const int scr = ctx.units.screen, rep = ctx.units.report;
    const bool report = ctx.outopts.diagprt > kDiagNone && ctx.reportopen();
    ctx.io.writelist(scr, {"  Begin Sys Transient Analysis"});
    if (report)
        for (const char* l : {"  ", " Begin Sys Transient Analysis", "  "}) ctx.io.writelist(rep, {l});
    writewarn(ctx, {" ", " **Warning: the system wavefront error is not computed in transient analysis",
                    "   SYSWFE YES gives no system WFE response in a TRAN run"});
    // The rewind does not depend on the diagnostics level, but a channel that is not open is left
    // alone.
    if (ctx.io.isopen(ctx.units.dynscr1)) ctx.io.rewind(ctx.units.dynscr1);
    if (ctx.outopts.diagprt > kDiagNone) {
        if (report)
            for (const char* l : {" ", " End Transient System Analysis"}) ctx.io.writelist(rep, {l});
        ctx.io.writelist(scr, {"  End Transient System Analysis"});
    }
}

}  // namespace marvex
