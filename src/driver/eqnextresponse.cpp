// External-response values of the EQNEXT entries, from the rigid-body motions and the
// surface statistics of the fits.
#include "driver/eqnextresponse.hpp"

#include <algorithm>
#include <cmath>

#include "arrays/cof1out.hpp"
#include "common/fortran_format.hpp"
#include "driver/driverstate.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {
constexpr int kEqnExtLosQty = 7;
}  // namespace

bool eqnextvalue(int qty, int comp, bool correction, const RbSet& rb, const FitStatTab& stats, int s,
                 std::int64_t c, double& value)
{
    switch (qty) {
        case 0: {
            if (s < 1 || s > rb.nslot || c < 1 || c > rb.ncase) {
                value = 0.0;
                return true;
            }
            const std::array<double, 6>& m = rb.at(s, c);
            if (comp >= 1 && comp <= 6) value = m[static_cast<std::size_t>(comp - 1)];
            else if (comp == 7) value = std::hypot(m[0], m[1]);
            else if (comp == 8) value = std::hypot(m[3], m[4]);
            else value = 0.0;
            return true;
        }
        case 1: value = stats.at(s, c, 1); return true;
        case 2: value = stats.at(s, c, 2); return true;
        case 3:
        case 4:
            if (correction) return false;
            value = stats.at(s, c, qty == 3 ? 5 : 6);
            return true;
        case 5:
        case 6:
            if (!correction) return false;
            value = stats.at(s, c, qty == 5 ? 5 : 6);
            return true;
        default: return false;
    }
}

void eqnextresponse(RunContext& ctx, DriverState& ds)
{
    const CardCounts& cc = ctx.cardcounts;
    const bool dr3test = ctx.paramcopy.dr3test > 0;
    if (dr3test && cc.eqnext > 0) ds.dr3id = ctx.eqnext.dr3id[1];
    const SolType sol = ctx.runcontrol.soltype;
    if (cc.eqnext <= 0 || (sol != SolType::Fit && sol != SolType::Act)) return;
    // Design-response ids are positive; 0 is the id of a run that answers no entry.
    if (ds.dr3id <= 0) return;
    const bool correction = sol == SolType::Act;
    const std::int64_t ndt = ds.cases.results.ndt;
    const FitStatTab stats = fitstattab(ds.fits, ndt);
    const int nslot = std::min(cc.nslot, static_cast<int>(ctx.surftab.id.capacity) - 1);
    const EqnExt& x = ctx.eqnext;
    for (int e = 1; e <= cc.eqnext; ++e) {
        const auto ee = static_cast<std::size_t>(e);
        if (x.dr3id[ee] != ds.dr3id || x.sol[ee] != static_cast<int>(sol)) continue;
        // The line of sight is answered by its own report; a surface named on such an
        // entry must not overwrite that value.
        if (x.qty[ee] == kEqnExtLosQty) continue;
        for (int s = 1; s <= nslot; ++s) {
            if (ctx.surftab.id[static_cast<std::size_t>(s)] != x.id[ee]) continue;
            double best = 0.0;
            for (std::int64_t c = 1; c <= ndt; ++c) {
                double v = 0.0;
                if (eqnextvalue(x.qty[ee], x.comp[ee], correction, ds.rbres.dist, stats, s, c, v))
                    best = std::max(best, std::abs(v));
                ds.dresp = best;
                if (dr3test)
                    reportlines(ctx, {"", fmt("(3X,A,I8,A,I8,A,I8,A,1PE13.6)", {"dr3id=", ds.dr3id, "  SID=", x.id[ee],
                                                                                 "  LID=", c, "  DR3OUT=", best})});
            }
        }
    }
}

}  // namespace marvex
