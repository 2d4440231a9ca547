// External-response values of the EQNEXT entries, from the rigid-body motions and the
// surface statistics of the fits.
#include "driver/eqnextresponse.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "arrays/cof1out.hpp"
#include "common/fortran_format.hpp"
#include "driver/driverstate.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {
// Whether the run's solution gives the quantity a value: the residual after the fit in
// FIT runs, the corrected residual in ACT runs, the rest in both.
bool eqnext_evaluated(EqnQty qty, bool correction)
{
    switch (qty) {
        case EqnQty::ResRms:
        case EqnQty::ResPv: return !correction;
        case EqnQty::CorRms:
        case EqnQty::CorPv: return correction;
        case EqnQty::Rbm:
        case EqnQty::InpRms:
        case EqnQty::InpPv: return true;
        case EqnQty::Los: return false;
    }
    return false;
}

// An entry whose response cannot be computed. The host reads the value of the last entry
// that answers its id, so in an evaluation run that entry stops the run rather than hand
// back a value that is none; any other such entry is a warning and the value stays.
void eqnext_fault(RunContext& ctx, bool stop, int e, int dr3id, int sid, EqnQty qty, bool correction, bool noslot)
{
    std::string what = "DR3ID=";
    what += std::to_string(dr3id);
    what += " SID=";
    what += std::to_string(sid);
    what += ' ';
    what += eqnqtyname(qty);
    std::string why = noslot ? "no surface slot has this id" : "not evaluated in SOL ";
    if (!noslot) why += correction ? "ACT" : "FIT";
    if (stop) stoprun(ctx, {" **Error: EQNEXT response " + what + ": " + why});
    std::string after = "   ";
    after += why;
    after += ": no response value";
    writewarn(ctx, {" ", " **Warning: EQNEXT entry " + std::to_string(e) + " " + what, after});
}
}  // namespace

bool eqnextvalue(EqnQty qty, EqnComp comp, bool correction, const RbSet& rb, const FitStatTab& stats, int s,
                 std::int64_t c, double& value)
{
    switch (qty) {
        case EqnQty::Rbm: {
            if (s < 1 || s > rb.nslot || c < 1 || c > rb.ncase) {
                value = 0.0;
                return true;
            }
            const std::array<double, 6>& m = rb.at(s, c);
            if (comp >= EqnComp::Tx && comp <= EqnComp::Rz) value = m[static_cast<std::size_t>(codeof(comp) - 1)];
            else if (comp == EqnComp::Tv) value = std::hypot(m[0], m[1]);
            else if (comp == EqnComp::Rv) value = std::hypot(m[3], m[4]);
            else value = 0.0;
            return true;
        }
        case EqnQty::InpRms: value = stats.at(s, c, 1); return true;
        case EqnQty::InpPv: value = stats.at(s, c, 2); return true;
        case EqnQty::ResRms:
        case EqnQty::ResPv:
            if (correction) return false;
            value = stats.at(s, c, qty == EqnQty::ResRms ? 5 : 6);
            return true;
        case EqnQty::CorRms:
        case EqnQty::CorPv:
            if (!correction) return false;
            value = stats.at(s, c, qty == EqnQty::CorRms ? 5 : 6);
            return true;
        case EqnQty::Los: return false;
    }
    return false;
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
    const int nentry = std::min(cc.eqnext, static_cast<int>(x.dr3id.capacity));
    const auto answers = [&](int e) {
        const auto ee = static_cast<std::size_t>(e);
        return x.dr3id[ee] == ds.dr3id && x.sol[ee] == sol;
    };
    int lastentry = 0;  // the entry whose value the host receives
    for (int e = 1; e <= nentry; ++e)
        if (answers(e)) lastentry = e;
    for (int e = 1; e <= nentry; ++e) {
        const auto ee = static_cast<std::size_t>(e);
        if (!answers(e)) continue;
        // The line of sight is answered by its own report; a surface named on such an
        // entry must not overwrite that value.
        if (x.qty[ee] == EqnQty::Los) continue;
        const bool stop = !dr3test && e == lastentry;
        if (!eqnext_evaluated(x.qty[ee], correction)) {
            eqnext_fault(ctx, stop, e, ds.dr3id, x.id[ee], x.qty[ee], correction, false);
            continue;
        }
        bool slotfound = false;
        for (int s = 1; s <= nslot; ++s) {
            if (ctx.surftab.id[static_cast<std::size_t>(s)] != x.id[ee]) continue;
            slotfound = true;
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
        if (!slotfound) eqnext_fault(ctx, stop, e, ds.dr3id, x.id[ee], x.qty[ee], correction, true);
    }
}

}  // namespace marvex
