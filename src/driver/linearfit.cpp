// Polynomial fit of the linear fitting path. The fit reads value 9 of every disturbance
// record (the displacement along the slot's fit direction, after the rigid-body and
// radial subtractions; value 14 for the actuator-corrected surface) through a strided view
// into the results array, writes its two partial residuals into values 10 and 11 (15 and
// 16), and, when a residual output or a slope fit needs it, takes the fitted polynomials
// out of block 1 so that the residual outputs see what the polynomials leave. Slots with
// a slope weight fit the node rotations of block 1 as slopes as well.
#include "driver/linearfit.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/driverstate.hpp"
#include "driver/fitruninfo.hpp"
#include "poly/polyfit.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"

namespace marvex {

namespace {

constexpr double kDegToRadian = 0.017453292519943295;

// One slot's entries in its fit frame with their weights normalised to sum 1.
FitPoints slotpoints(const GridArrays& g, const SlotRange& sr)
{
    FitPoints p;
    p.first = sr.first - 1;
    const auto n = static_cast<std::size_t>(sr.count);
    p.x.resize(n), p.y.resize(n), p.z.resize(n), p.w.resize(n), p.theta.resize(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto e = static_cast<std::size_t>(p.first) + i;
        p.x[i] = g.gridxyz[e][5], p.y[i] = g.gridxyz[e][6], p.z[i] = g.gridxyz[e][7];
        p.theta[i] = g.gridxyz[e][4] * kDegToRadian;
        p.w[i] = g.gridwt[e][0];
        sum += p.w[i];
    }
    for (double& w : p.w) w = sum > 0.0 ? w / sum : 1.0 / static_cast<double>(n);
    return p;
}

}  // namespace

bool residualfieldwanted(const RunContext& ctx, int stage)
{
    const SolType sol = ctx.runcontrol.soltype;
    const bool fit1 = sol == SolType::Fit && stage == 1, act2 = sol == SolType::Act && stage == 2;
    const OutOpts& o = ctx.outopts;
    if ((fit1 || act2) && (o.rsd == 1 || o.vecsel1 == 5 || o.vecsel2 == 5)) return true;
    const int nhit = std::min(ctx.cardcounts.hitout, static_cast<int>(ctx.hitreq.kind.capacity));
    for (int e = 1; e <= nhit; ++e) {
        const int kind = ctx.hitreq.kind[static_cast<std::size_t>(e)];
        // the deck's RSD is the fit residual of a FIT run and the corrected residual of ACT
        if (fit1 && (kind == 3 || kind == 5)) return true;
        if (act2 && kind == 5) return true;
    }
    return fit1 && ctx.fitopts.real3any == 1;
}

std::vector<FitSlotResult> linearfit(RunContext& ctx, DriverState& ds, int stage)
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
    call.data.ncases = static_cast<int>(ra.ndt);
    call.data.scale = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const int pdata = stage == 2 ? 14 : 9, pp = stage == 2 ? 15 : 10, pq = stage == 2 ? 16 : 11;
    if (planeplace(ra, pdata) < 0 || planeplace(ra, pp) < 0 || planeplace(ra, pq) < 0)
        stoprun(ctx, {" **Error: the results array does not hold the values of this fit stage"});
    call.data.data = CaseView{ra.dist.data() + planeplace(ra, pdata), ra.stride, casestride};
    call.data.partialp = CaseView{ra.dist.data() + planeplace(ra, pp), ra.stride, casestride};
    call.data.partialq = CaseView{ra.dist.data() + planeplace(ra, pq), ra.stride, casestride};
    // node rotations (values 4-6 of block 1) for the slots that fit slopes
    if (ctx.fitopts.real3any == 1) call.data.rotation = CaseView{ra.dist.data() + planeplace(ra, 4), ra.stride, casestride};
    call.residualfield = residualfieldwanted(ctx, stage);

    // The gratings' diffractive data are fitted in a second pass, each with the polynomial
    // of its own fit slot after the surface slots; those slots have no entries of their own.
    const bool gratings = stage == 1 && ctx.cardcounts.grating > 0 && !ds.difftab.v.empty();
    const int ngrat = gratings ? ctx.cardcounts.grating : 0;
    std::vector<PolyFitSlot> slots;
    for (int s = 1; s <= nslot + ngrat; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = s <= nslot ? ranges[ss] : SlotRange{};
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
        if (sr.count > 0) ps.points = slotpoints(g, sr);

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
        f.dispcomp = ctx.runcontrol.dispcomp;
        f.surgeom = ctx.surftab.geomtype[ss];
        if (ss < ds.fitaxes.size()) f.sagdir = ds.fitaxes[ss];
        const auto n = static_cast<std::size_t>(sr.count);
        f.nx.resize(n), f.ny.resize(n), f.nz.resize(n), f.thetav.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto e = static_cast<std::size_t>(sr.first - 1) + i;
            f.nx[i] = g.gridnorm[e][0], f.ny[i] = g.gridnorm[e][1], f.nz[i] = g.gridnorm[e][2];
            f.thetav[i] = g.gridxyz[e][4];
        }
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
        call.gratings.push_back(gr);
    }
    std::vector<FitSlotResult> results;
    polyfit(ctx, call, slots, results);
    return results;
}

}  // namespace marvex
