// The system-level actuator solution (see actsolvesys.hpp). The check, the solve and the
// per-case bounded search are those of the per-surface correction run; only their labels
// ("SYSTEM"), the print gates and the load cases differ.
#include "actuators/actsolvesys.hpp"

#include <algorithm>
#include <string>

#include "actuators/acecon.hpp"
#include "actuators/actcheck.hpp"
#include "actuators/actunbounded.hpp"
#include "actuators/boundedstep.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

void actsolvesys(RunContext& ctx, ActSolveSysData& d)
{
    const int n = d.n;
    const auto nn = static_cast<std::size_t>(std::max(n, 0));
    const std::int64_t nl = std::max<std::int64_t>(d.nl, 0);
    const auto nd = static_cast<std::size_t>(nl);
    const int diag = ctx.outopts.diagprt;
    const int actdiag = ctx.iparam[kParamActdiag];
    if (d.h.size() < nn * nn || d.f.size() < nn * nd || d.refrms.size() < nd || d.sel.size() < nn)
        stoprun(ctx, {" **Error: System actuator solution: the system matrix or its right-hand sides are shorter than " +
                      std::to_string(n) + " actuators by " + std::to_string(nl) + " load cases"});

    if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Actuator Solution "});
    const std::vector<double> h0(d.h.begin(), d.h.begin() + static_cast<std::ptrdiff_t>(nn * nn));
    const std::vector<double> f0(d.f.begin(), d.f.begin() + static_cast<std::ptrdiff_t>(nn * nd));

    if (actdiag > kDiagNone && diag > kDiagNone) actchecksystem(ctx, h0, n);

    std::vector<double> hwork = h0;
    actunboundedsolve(ctx, hwork, n, d.f, static_cast<int>(nl), d.actids, "SYSTEM");

    // Stroke bounds of every actuator (open beyond the bound table), and room for one
    // constraint-value column per load case.
    std::vector<double> lower(nn, -kOpenBound), upper(nn, kOpenBound);
    for (std::size_t k = 0; k < nn && static_cast<std::int64_t>(k) < d.acecon.nact; ++k) {
        lower[k] = d.acecon.lower(static_cast<std::int64_t>(k + 1));
        upper[k] = d.acecon.upper(static_cast<std::int64_t>(k + 1));
    }
    const auto lc = static_cast<std::size_t>(std::max(d.acecon.rows, 0));
    if (d.acecon.values.size() < lc * nd) {
        d.acecon.values.resize(lc * nd, 0.0);
        d.acecon.ndist = nl;
    }
    d.flags.assign(nd, StrokeFlag::Unbounded);
    const std::vector<double> refrms(d.refrms.begin(), d.refrms.begin() + static_cast<std::ptrdiff_t>(nd));
    BoundedCaseSet set{n,        nl,      d.nact0, d.sel,    lower,  upper,
                       h0,       f0,      d.f,     refrms,   d.flags, d.acecon,
                       d.ncon,   actdiag, "SYSTEM", diag > kDiagNone && actdiag > kDiagStd};
    boundedloadcases(ctx, set);
}

}  // namespace marvex
