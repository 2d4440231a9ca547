// Polynomial fit of the linear fitting path. The fit reads value 9 of every disturbance
// record (the displacement along the slot's fit direction, after the rigid-body and
// radial subtractions; value 14 for the actuator-corrected surface) through a strided view
// into the results array, writes its two partial residuals into values 10 and 11 (15 and
// 16) and the residual after the last term into value 12 (17), and, when a residual output
// or a slope fit needs it, takes the fitted polynomials out of block 1 so that the
// residual outputs see what the polynomials leave. Slots with a slope weight fit the node
// rotations of block 1 as slopes as well. The gratings' pass writes the same three
// residuals into columns 4 to 6 of the diffractive table.
#include "driver/linearfit.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/driverstate.hpp"
#include "driver/fitruninfo.hpp"
#include "poly/polyfit.hpp"
#include "poly/polyfitslot.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"

namespace marvex {

bool residualfieldwanted(const RunContext& ctx, int stage)
{
    const SolType sol = ctx.runcontrol.soltype;
    const bool fit1 = sol == SolType::Fit && stage == kFitStageInput, act2 = sol == SolType::Act && stage == kFitStageCorrected;
    const OutOpts& o = ctx.outopts;
    if ((fit1 || act2) && (o.rsd == 1 || o.vecsel1 == datakind::kCorrResidual || o.vecsel2 == datakind::kCorrResidual)) return true;
    const int nhit = std::min(ctx.cardcounts.hitout, static_cast<int>(ctx.hitreq.kind.capacity));
    for (int e = 1; e <= nhit; ++e) {
        const int kind = ctx.hitreq.kind[static_cast<std::size_t>(e)];
        // the deck's RSD is the fit residual of a FIT run and the corrected residual of ACT
        if (fit1 && (kind == datakind::kFitResidual || kind == datakind::kCorrResidual)) return true;
        if (act2 && kind == datakind::kCorrResidual) return true;
    }
    return fit1 && ctx.fitopts.real3any == 1;
}

std::vector<FitSlotResult> linearfit(RunContext& ctx, DriverState& ds, int stage, int iwave)
{
    ResultsArray& ra = ds.cases.results;
    const int nslot = ctx.cardcounts.nslot;
    const GridArrays& g = ds.grids;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    const std::int64_t casestride = static_cast<std::int64_t>(ra.stride) * ra.ngt;

    PolyFitCall call;
    call.stage = stage;
    call.settings.mxz = std::max(ds.sizes.mxz, 1);
    call.settings.nseg = std::max(ctx.runcontrol.nseg, 1);
    call.settings.symmtype = ctx.runcontrol.symmtype;
    call.settings.diagprt = ctx.outopts.diagprt;
    call.settings.stage = stage;
    call.run = fitruninfo(ctx, ds);
    call.run.tag = iwave;
    call.data.ncases = static_cast<int>(ra.ndt);
    call.data.scale = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const bool corr = stage == kFitStageCorrected;
    const int pdata = corr ? 14 : 9, pp = corr ? 15 : 10, pq = corr ? 16 : 11;
    const int pr = corr ? 17 : 12;
    if (planeplace(ra, pdata) < 0 || planeplace(ra, pp) < 0 || planeplace(ra, pq) < 0 || planeplace(ra, pr) < 0)
        stoprun(ctx, {" **Error: the results array does not hold the values of this fit stage"});
    call.data.data = CaseView{ra.dist.data() + planeplace(ra, pdata), ra.stride, casestride};
    call.data.partialp = CaseView{ra.dist.data() + planeplace(ra, pp), ra.stride, casestride};
    call.data.partialq = CaseView{ra.dist.data() + planeplace(ra, pq), ra.stride, casestride};
    call.data.residual = CaseView{ra.dist.data() + planeplace(ra, pr), ra.stride, casestride};
    // node rotations (values 4-6 of block 1) for the slots that fit slopes
    if (ctx.fitopts.real3any == 1) call.data.rotation = CaseView{ra.dist.data() + planeplace(ra, 4), ra.stride, casestride};
    call.residualfield = residualfieldwanted(ctx, stage);

    // The gratings' diffractive data are fitted in a second pass, each with the polynomial
    // of its own fit slot after the surface slots; those slots have no entries of their own.
    const bool gratings = stage == kFitStageInput && ctx.cardcounts.grating > 0 && !ds.difftab.v.empty();
    const int ngrat = gratings ? ctx.cardcounts.grating : 0;
    std::vector<PolyFitSlot> slots;
    for (int s = 1; s <= nslot + ngrat; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = s <= nslot ? ranges[ss] : SlotRange{};
        PolyFitSlot ps = polyfitslotbase(ctx, g, s, sr.first, sr.count);
        const FitSlotInput& in = ps.input;

        FitSlotInfo& info = ps.info;
        info.optid = ctx.surftab.opticid[ss];
        info.optlabel = padto(ctx.surftab.label[ss], 16);
        info.surgeom = ctx.surftab.geomtype[ss];
        info.rbsub = ctx.fitopts.rbsub[ss];
        info.powsub = ctx.fitopts.powsub[ss];
        info.fitframe = ctx.surftab.fcid[ss] != ctx.surftab.vcid[ss] ? 1 : 0;
        info.rnorm = in.family.rn;
        info.roc0 = ctx.surftab.roc[ss];
        if (s <= ds.rbres.dist.nslot)
            for (std::int64_t c = 1; c <= ds.rbres.dist.ncase; ++c) info.rb.push_back(ds.rbres.dist.at(s, c));
        info.roc.assign(static_cast<std::size_t>(ra.ndt), {0.0, 0.0, 0.0});
        // The change of radius (or power and bias) the curvature step fitted for each case.
        if (s <= ds.curv.nslot)
            for (std::int64_t c = 1; c <= std::min<std::int64_t>(ra.ndt, ds.curv.ncase); ++c)
                info.roc[static_cast<std::size_t>(c - 1)] = ds.curv.rocres(s, c);

        ResidualFieldInput& f = ps.field;
        f.block = CaseView{ra.dist.data(), ra.stride, casestride};
        if (ss < ds.fitaxes.size()) f.sagdir = ds.fitaxes[ss];
        const auto n = static_cast<std::size_t>(sr.count);
        f.nx.resize(n), f.ny.resize(n), f.nz.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto e = static_cast<std::size_t>(sr.first - 1) + i;
            f.nx[i] = g.gridnorm[e][0], f.ny[i] = g.gridnorm[e][1], f.nz[i] = g.gridnorm[e][2];
        }
        if (stage == kFitStageCorrected && ds.surfsum.ncase == ra.ndt) ps.stats = ds.surfsum.slotstats(s);
        slots.push_back(std::move(ps));
    }
    for (int k = 1; k <= ngrat; ++k) {
        const int s = ctx.gratlist[static_cast<std::size_t>(k)];
        if (s < 1 || s > nslot) continue;
        const auto ss = static_cast<std::size_t>(s);
        PolyFitGrating gr;
        gr.walked = s - 1;
        gr.fitted = nslot + k - 1;
        gr.scale = ctx.surftab.difwave[ss] > 0.0 ? ctx.surftab.difwave[ss] : 1.0;
        gr.optid = ctx.surftab.difoptic[ss];
        gr.data = ds.difftab.column(3);
        gr.partialp = ds.difftab.column(4);
        gr.partialq = ds.difftab.column(5);
        gr.residual = ds.difftab.column(6);
        call.gratings.push_back(gr);
    }
    std::vector<FitSlotResult> results;
    polyfit(ctx, call, slots, results);
    // The surface summary keeps what each fit stored: the input and its residual from the
    // first fit, the corrected surface from the second.
    ds.surfsum.ensure(static_cast<int>(results.size()), ra.ndt);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i].fitted) continue;
        const int s = static_cast<int>(i) + 1;
        if (stage == kFitStageCorrected)
            ds.surfsum.keep(s, results[i].fitstats, {5, 6});
        else
            ds.surfsum.keep(s, results[i].fitstats, {1, 2, 5, 6});
    }
    return results;
}

}  // namespace marvex
