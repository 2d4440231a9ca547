// The fitter slot built from the run's tables.
#include "poly/polyfitslot.hpp"

#include "common/angles.hpp"
#include "common/hugepages.hpp"
#include "common/parallel.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

PolyFitSlot polyfitslotbase(const RunContext& ctx, const GridArrays& g, int s, std::int64_t first, std::int64_t count)
{
    const auto ss = static_cast<std::size_t>(s);
    PolyFitSlot ps;
    FitSlotInput& in = ps.input;
    in.slot = s;
    in.sid = ctx.surftab.id[ss];
    in.family.type = ctx.fitopts.fittype[ss];
    in.family.rn = ctx.fitopts.normrad[ss] != 0.0 ? ctx.fitopts.normrad[ss] : 1.0;
    in.family.r2 = ctx.fitopts.norm2[ss];
    in.family.grazing = isgrazing(ctx.surftab.geomtype[ss]);
    in.a = ctx.fitopts.maxn[ss];
    in.b = ctx.fitopts.maxm[ss];
    in.slopewt = ctx.fitopts.slpwt[ss];
    if (ss < g.slotwt.size()) in.area = g.slotwt[ss][0];
    for (int k = 1; k <= ctx.cardcounts.nofit; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (ctx.nofit.sid[kk] == in.sid) in.nofit.emplace_back(ctx.nofit.n[kk], ctx.nofit.m[kk]);
    }
    ps.nodes = static_cast<int>(count);
    ps.fitflag = ctx.surftab.fitflag[ss] == 1 ? 1 : 0;
    ps.field.dispcomp = ctx.runcontrol.dispcomp;
    ps.field.surgeom = ctx.surftab.geomtype[ss];
    if (count <= 0) return ps;

    FitPoints& p = ps.points;
    p.first = first - 1;
    const auto n = static_cast<std::size_t>(count);
    // Six arrays of a value per entry: on huge pages where the system has them, so that
    // a million entries cost a few faults rather than thousands.
    for (std::vector<double>* v : {&p.x, &p.y, &p.z, &p.w, &p.theta, &ps.field.thetav}) {
        reservelarge(*v, n);
        v->resize(n);
    }
    // The entries are copied in fixed blocks on the cores; the weight total is summed in
    // entry order on the calling thread, as on one core.
    forrowblocks(n, [&](std::size_t b0, std::size_t b1) {
        for (std::size_t i = b0; i < b1; ++i) {
            const auto e = static_cast<std::size_t>(p.first) + i;
            p.x[i] = g.gridxyz[e][kNodeFitX], p.y[i] = g.gridxyz[e][kNodeFitY], p.z[i] = g.gridxyz[e][kNodeFitZ];
            p.theta[i] = g.gridxyz[e][kNodeTheta] * kDegToRad;
            p.w[i] = g.gridwt[e][0];
            ps.field.thetav[i] = g.gridxyz[e][kNodeTheta];
        }
    });
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += p.w[i];
    for (double& w : p.w) w = sum > 0.0 ? w / sum : 1.0 / static_cast<double>(n);
    return ps;
}

}  // namespace marvex
