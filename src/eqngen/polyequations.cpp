// The slots of the equation pass as the fitter takes them, and the dispatch to the writers.
#include "eqngen/polyequations.hpp"

#include <algorithm>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polyeqnslot.hpp"
#include "eqngen/polyresidual.hpp"
#include "eqngen/rbcoef.hpp"
#include "eqngen/writepolympc.hpp"
#include "poly/polyfit.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// One slot's entries in the fit frame, weights normalised to sum 1 (as the fit takes them).
PolyFitSlot polyequations_fitslot(const RunContext& ctx, const GridArrays& g, int s, const SlotRange& sr)
{
    const auto ss = static_cast<std::size_t>(s);
    PolyFitSlot ps;
    FitSlotInput& in = ps.input;
    in.slot = s;
    in.sid = ctx.surftab.id[ss];
    in.family.type = ctx.fitopts.fittype[ss];
    in.family.rn = ctx.fitopts.normrad[ss] != 0.0 ? ctx.fitopts.normrad[ss] : 1.0;
    in.family.r2 = ctx.fitopts.norm2[ss];
    in.family.grazing = ctx.surftab.geomtype[ss] > 98;
    in.a = ctx.fitopts.maxn[ss];
    in.b = ctx.fitopts.maxm[ss];
    in.slopewt = ctx.fitopts.slpwt[ss];
    if (ss < g.slotwt.size()) in.area = g.slotwt[ss][0];
    for (int k = 1; k <= ctx.cardcounts.nofit; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (ctx.nofit.sid[kk] == in.sid) in.nofit.emplace_back(ctx.nofit.n[kk], ctx.nofit.m[kk]);
    }
    ps.nodes = static_cast<int>(sr.count);
    ps.fitflag = ctx.surftab.fitflag[ss] == 1 ? 1 : 0;
    const auto n = static_cast<std::size_t>(sr.count);
    FitPoints& p = ps.points;
    p.first = sr.first - 1;
    p.x.resize(n), p.y.resize(n), p.z.resize(n), p.w.resize(n), p.theta.resize(n);
    ps.field.thetav.resize(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto e = static_cast<std::size_t>(p.first) + i;
        p.x[i] = g.gridxyz[e][5], p.y[i] = g.gridxyz[e][6], p.z[i] = g.gridxyz[e][7];
        p.theta[i] = g.gridxyz[e][4] * kDegToRad;
        p.w[i] = g.gridwt[e][0];
        ps.field.thetav[i] = g.gridxyz[e][4];
        sum += p.w[i];
    }
    for (double& w : p.w) w = sum > 0.0 ? w / sum : 1.0 / static_cast<double>(n);
    ps.field.dispcomp = ctx.runcontrol.dispcomp;
    ps.field.surgeom = ctx.surftab.geomtype[ss];
    return ps;
}

}  // namespace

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
    ids.modelgrids.reserve(static_cast<std::size_t>(g.ngt));
    for (std::int64_t e = 0; e < g.ngt; ++e) ids.modelgrids.insert(g.gridtab[static_cast<std::size_t>(e)][1]);
    for (int s = 1; s <= nslot; ++s)
        if (ranges[static_cast<std::size_t>(s)].count > 0) ids.generated.insert(num.rbnode(s));

    std::vector<PolyFitSlot> slots;
    for (int s = 1; s <= nslot; ++s) slots.push_back(polyequations_fitslot(ctx, g, s, ranges[static_cast<std::size_t>(s)]));

    const bool nocorr = ctx.paramcopy.eqncorr == kEqnNoCorr;
    PolyFitCall call;
    call.stage = 0;
    call.settings.mxz = std::max(mxz, 1);
    call.settings.nseg = std::max(ctx.runcontrol.nseg, 1);
    call.settings.symmtype = ctx.runcontrol.symmtype;
    call.settings.diagprt = ctx.outopts.diagprt;
    call.settings.stage = 0;
    call.run.soltype = ctx.runcontrol.soltype;
    call.ndist = ndist;
    call.eqnres = ctx.eqnopt.res;
    call.slotmap = [&](const FitSensitivity& sens, const FitSlotResult& res) {
        const int s = sens.slot;
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        const auto us = static_cast<std::size_t>(s);
        PolyEqnSlot ps = polyeqnslot(ctx, g, s, static_cast<std::size_t>(sr.first - 1), static_cast<std::size_t>(sr.count),
                                     slotfitaxis(fitaxes, s), num.rbnode(s));
        ps.polytype = res.fitted ? ctx.fitopts.fittype[us] : 0;
        ps.poly = ps.polytype != 0 && ctx.eqnopt.pol == 1;
        ps.nterm = res.fitted ? res.nterms : 0;
        ps.ncol = res.fitted ? sens.nzc : 0;
        ps.terms = &res.terms;
        ps.sens = &sens;
        if (!ps.poly && ctx.eqnopt.res != 1) return;
        const bool written = nocorr ? writepolympc2(ctx, ps, banner, ids) : writepolympc(ctx, ps, banner, ids);
        if (written && ps.subt == 0)
            writewarn(ctx, {"", "  **Warning: surface SID=" + fmt_i(ps.sid, 0) + " has SUBT DEC: its equations remove " +
                                    polyeqn_decremoved(ps, !nocorr && !ps.norm && ps.poly) + ",",
                            "    the fit removes Tx, Ty and Rz: the FE program's coefficients can differ from the fit's"});
    };
    std::vector<FitSlotResult> results;
    polyfit(ctx, call, slots, results);
}

}  // namespace marvex
