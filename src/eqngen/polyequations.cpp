// The slots of the equation pass as the fitter takes them, and the dispatch to the writers.
#include "eqngen/polyequations.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polyeqnslot.hpp"
#include "eqngen/polyresidual.hpp"
#include "eqngen/rbcoef.hpp"
#include "eqngen/writepolympc.hpp"
#include "fitviews/fittypes.hpp"
#include "poly/polyfit.hpp"
#include "poly/polyfitslot.hpp"
#include "records/polytype.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// Collects the ids already in use, builds one fitter slot per surface slot and runs the fitter.
// The cards are written from the slotmap callback, slot by slot, not after the fit returns.
void polyequations(RunContext& ctx, const GridArrays& g, const EqnNumbering& num, const RunBanner& banner,
                   const std::vector<std::array<double, 3>>& fitaxes, int mxz, std::int64_t ndist)
{
    const FeaProg prog = ctx.runcontrol.feaprog;
    if (prog == FeaProg::Ansys) {
        writewarn(ctx, {"", "  **Warning: polynomial and residual equations are written for NASTRAN only:",
                        "    this ANSYS run writes none (its rigid-body equations stay)"});
        return;
    }
    if (prog != FeaProg::Nastran || !ctx.io.isopen(ctx.units.eqnbdf)) return;

    const int nslot = ctx.cardcounts.nslot;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    PolyEqnIds ids;
    // Every scalar point and dummy grid claimed later is held against these two sets. They are
    // filled before the first writer runs, so a clash with the rigid-body node of a later slot is
    // found as well.
    ids.modelgrids.reserve(static_cast<std::size_t>(g.ngt));
    for (std::int64_t e = 0; e < g.ngt; ++e) ids.modelgrids.insert(g.gridtab[static_cast<std::size_t>(e)][1]);
    // Slots count from 1, and a slot without entries reserves no node id.
    for (int s = 1; s <= nslot; ++s)
        if (ranges[static_cast<std::size_t>(s)].count > 0) ids.generated.insert(num.rbnode(s));

    std::vector<PolyFitSlot> slots;
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange& sr = ranges[static_cast<std::size_t>(s)];
        slots.push_back(polyfitslotbase(ctx, g, s, sr.first, sr.count));
    }

    const bool nocorr = ctx.paramcopy.eqncorr == EqnCorr::NoCorr;
    PolyFitCall call;
    call.stage = kFitStageEquations;
    // The capacity and the segment count are raised to at least 1, so a zero input does not reach
    // the fitter.
    call.settings.mxz = std::max(mxz, 1);
    call.settings.nseg = std::max(ctx.runcontrol.nseg, 1);
    call.settings.symmtype = ctx.runcontrol.symmtype;
    call.settings.diagprt = ctx.outopts.diagprt;
    call.settings.stage = kFitStageEquations;
    call.run.soltype = ctx.runcontrol.soltype;
    call.ndist = ndist;
    call.eqnres = ctx.eqnopt.res;
    // The callback holds ranges, ids, fitaxes and the other locals by reference, so it may run
    // only while this function is active. Sharing one ids across the calls is what makes the id
    // checks span the whole run.
    call.slotmap = [&](const FitSensitivity& sens, const FitSlotResult& res) {
        const int s = sens.slot;
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        const auto us = static_cast<std::size_t>(s);
        // SlotRange counts entries from 1, while PolyEqnSlot takes a 0-based first entry.
        PolyEqnSlot ps = polyeqnslot(ctx, g, s, static_cast<std::size_t>(sr.first - 1), static_cast<std::size_t>(sr.count),
                                     slotfitaxis(fitaxes, s), num.rbnode(s));
        // A slot without a fit gets type 0 and no terms or columns; it can still go on to its
        // residual equations.
        ps.polytype = res.fitted ? ctx.fitopts.fittype[us] : 0;
        ps.poly = ps.polytype != polytype::NONE && ctx.eqnopt.pol == 1;
        ps.nterm = res.fitted ? res.nterms : 0;
        ps.ncol = res.fitted ? sens.nzc : 0;
        // Both pointers lead to the fitter's own objects, so ps must not be kept beyond this call.
        ps.terms = &res.terms;
        ps.sens = &sens;
        if (ps.poly && res.undetermined) {
            // Coefficients the fit does not determine would reach the FE program as valid
            // constraints of meaningless size: the slot keeps its rigid-body equations only.
            writewarn(ctx, {"", " **Warning: the fit of SID " + fmt_i(ps.sid, 0) + " determines nothing:",
                            "   no polynomial coefficient equations are written for it"});
            ps.poly = false;
        }
        // This test follows the undetermined case on purpose: a slot that has just lost its
        // polynomial still gets its residual when EQNRES asks for it.
        if (!ps.poly && ctx.eqnopt.res != 1) return;
        const bool written = nocorr ? writepolympc2(ctx, ps, banner, ids) : writepolympc(ctx, ps, banner, ids);
        // The warning depends on the writer's return value, so a slot for which the writer reports
        // nothing written does not announce removed components.
        if (written && ps.subt == kRbsubDec)
            writewarn(ctx, {"", "  **Warning: surface SID=" + fmt_i(ps.sid, 0) + " has SUBT DEC: its equations remove " +
                                    polyeqn_decremoved(ps, !nocorr && !ps.norm && ps.poly) + ",",
                            "    the fit removes Tx, Ty and Rz: the FE program's coefficients can differ from the fit's"});
    };
    std::vector<FitSlotResult> results;
    polyfit(ctx, call, slots, results);
}

}  // namespace marvex
