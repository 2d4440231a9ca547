// Slot inputs and run data of the nonlinear-path fit.
#include "driver/nonlinearfit.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "driver/driverstate.hpp"
#include "driver/fitruninfo.hpp"
#include "rigidbody/slotranges.hpp"

namespace marvex {

namespace {

// The residual field is made in the fitting solution when a residual output asks for it.
bool wantsfield(const RunContext& ctx)
{
    // Outside the fitting solution the residual field is not asked for, whatever the output
    // switches say.
    if (ctx.runcontrol.soltype != SolType::Fit) return false;
    if (ctx.outopts.rsd > 0 || ctx.outopts.vecsel1 == datakind::kCorrResidual || ctx.outopts.vecsel2 == datakind::kCorrResidual) return true;
    // A hit-output request for the fit residual is enough by itself. The requests are read from
    // index 1, and the clamp keeps the count within the array.
    const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
    for (int k = 1; k <= nhit; ++k)
        if (ctx.hitreq.kind[static_cast<std::size_t>(k)] == datakind::kFitResidual) return true;
    return false;
}

}  // namespace

// Makes one entry per slot, in slot order, so slot s is found at index s-1. Slots without a fit
// polynomial are kept with type NONE, since dropping them would shift the entries after them. The
// rigid-body and curvature results in ds must be in place before the call, because they are copied
// into the report data here.
std::vector<NlFitSlot> nlfitslots(const RunContext& ctx, const DriverState& ds)
{
    const int nslot = ctx.cardcounts.nslot;
    const GridArrays& g = ds.grids;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    const std::int64_t ndt = ds.cases.results.ndt;
    std::vector<NlFitSlot> slots;
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        NlFitSlot ns;
        FitSlotInput& in = ns.input;
        in.slot = s;
        in.sid = ctx.surftab.id[ss];
        // A slot the option checks gave no fit polynomial is passed over like a type 0.
        in.family.type = ctx.surftab.fitflag[ss] == 1 ? ctx.fitopts.fittype[ss] : polytype::NONE;
        // A normalization radius of 0 is replaced by 1.0. The report's rnorm is taken from this
        // field, so it shows the radius after the replacement.
        in.family.rn = ctx.fitopts.normrad[ss] != 0.0 ? ctx.fitopts.normrad[ss] : 1.0;
        in.family.r2 = ctx.fitopts.norm2[ss];
        in.family.grazing = isgrazing(ctx.surftab.geomtype[ss]);
        in.family.qbfs = ctx.surftab.dscale[ss] * g.aperrmax[ss];
        in.a = ctx.fitopts.maxn[ss];
        in.b = ctx.fitopts.maxm[ss];
        // Collects the excluded terms of this surface. The cards are matched by surface id, not by
        // slot number.
        for (int k = 1; k <= ctx.cardcounts.nofit; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            if (ctx.nofit.sid[kk] == in.sid) in.nofit.emplace_back(ctx.nofit.n[kk], ctx.nofit.m[kk]);
        }
        ns.first = ranges[ss].first;
        ns.count = ranges[ss].count;
        ns.vcid = ctx.surftab.vcid[ss];
        ns.fcid = ctx.surftab.fcid[ss];
        ns.surgeom = ctx.surftab.geomtype[ss];

        FitSlotInfo& info = ns.info;
        info.optid = ctx.surftab.opticid[ss];
        info.optlabel = padto(ctx.surftab.label[ss], 16);
        info.surgeom = ns.surgeom;
        info.rbsub = ctx.fitopts.rbsub[ss];
        info.powsub = ctx.fitopts.powsub[ss];
        // 1 when the fit has a coordinate system of its own, different from the vertex system.
        info.fitframe = ns.fcid != ns.vcid ? 1 : 0;
        info.rnorm = in.family.rn;
        info.roc0 = ctx.surftab.roc[ss];
        // A slot beyond the rigid-body table leaves `rb` empty; otherwise case c is at index c-1.
        if (s <= ds.rbres.dist.nslot)
            for (std::int64_t c = 1; c <= ds.rbres.dist.ncase; ++c) info.rb.push_back(ds.rbres.dist.at(s, c));
        // Zeros for all cases first, as the curvature table may cover fewer of them. With ndt = 5
        // and three curvature cases, indices 0 to 2 are filled and indices 3 and 4 stay zero. A
        // negative ndt gives an empty list.
        info.roc.assign(static_cast<std::size_t>(std::max<std::int64_t>(ndt, 0)), {0.0, 0.0, 0.0});
        // The change of radius (or power and bias) the curvature step fitted for each case.
        if (s <= ds.curv.nslot)
            for (std::int64_t c = 1; c <= std::min<std::int64_t>(ndt, ds.curv.ncase); ++c)
                info.roc[static_cast<std::size_t>(c - 1)] = ds.curv.rocres(s, c);
        slots.push_back(std::move(ns));
    }
    return slots;
}

// Must follow the last change to ds.defxyz and the curvature step, since the fit works at those
// positions and `nlfitslots` copies the radius changes.
void nonlinearfit(RunContext& ctx, DriverState& ds)
{
    NlFitCall call;
    // Sizes of at least 1 are passed on even when the run has set none.
    call.settings.mxz = std::max(ds.sizes.mxz, 1);
    call.settings.nseg = std::max(ctx.runcontrol.nseg, 1);
    call.settings.symmtype = ctx.runcontrol.symmtype;
    call.settings.diagprt = ctx.outopts.diagprt;
    call.settings.stage = kFitStageInput;
    call.run = fitruninfo(ctx, ds);
    // Without a positive wavelength the scale is 1.0, so a zero never reaches the fit as a scale.
    call.scale = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    call.residualfield = wantsfield(ctx);
    call.dispcomp = ctx.runcontrol.dispcomp;
    NlFitOutcome out = nlpolyfit(ctx, call, nlfitslots(ctx, ds), ds.grids, ds.cases.results, ds.defxyz);
    // The results are moved out of `out`, so its `results` member must not be read after this
    // line.
    ds.fits = std::move(out.results);
    ds.nlfitkind = out.casekind;
}

}  // namespace marvex
