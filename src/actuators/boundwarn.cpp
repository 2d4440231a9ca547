// Warnings of the bounded actuator searches (see boundwarn.hpp).
#include "actuators/boundwarn.hpp"

#include "actuators/acecon.hpp"
#include "common/fortran_format.hpp"
#include "run/stop.hpp"

namespace marvex {

// Words the outcome of a bounded actuator search as a warning and hands it to writewarn. Both
// warning functions return nothing and leave the solution as it is, so the caller carries on with
// the point it already has.
std::string boundwhere(int sid) { return "SID=" + fmt_i(sid, 8); }

void boundedwarning(RunContext& ctx, std::string_view where, std::int64_t dcase, OptMeth method, OptKitEnd end,
                    int itmax)
{
    if (end == OptKitEnd::Converged) return;
    // A method other than Dotopt is labelled ADSOPT here, so a singular clamp has to be reported
    // through clampwarning.
    const std::string name = method == OptMeth::Dotopt ? "DOTOPT" : "ADSOPT";
    std::string why;
    switch (end) {
    // The limit shown is the caller's itmax, so it must be the value the search ran with.
    case OptKitEnd::IterationLimit: why = "   the iteration limit ITMAX =" + fmt_i(itmax, 8) + " ended the search"; break;
    case OptKitEnd::Violated: why = "   a constraint row is left violated beyond CTLMIN"; break;
    default: why = "   the optimiser stopped without convergence"; break;
    }
    writewarn(ctx, {" ", " **Warning: Bounded actuator search " + name + " for " + std::string(where) + " load case" + fmt_i(dcase, 8),
                    why, "   the best point found, clipped into the stroke bounds, is used"});
}

void clampwarning(RunContext& ctx, std::string_view where, std::int64_t dcase)
{
    writewarn(ctx, {" ", " **Warning: Bounded actuator search MAXVAL for " + std::string(where) + " load case" + fmt_i(dcase, 8),
                    "   the reduced actuator matrix is singular: the free actuators keep the values",
                    "   of the previous pass, clipped into their stroke bounds"});
}

}  // namespace marvex
