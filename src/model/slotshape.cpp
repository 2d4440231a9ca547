// Surface-table slots as inputs of the shape routines.
#include "model/slotshape.hpp"

#include <algorithm>

#include "run/runcontext.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/slump.hpp"

namespace marvex {

namespace {

// Repacks rows of the surface, aperture and obstruction tables into the argument types of the
// shape routines and calls those routines for one slot. The tables count from 1 while the vectors
// built here count from 0, so row 1 lands in element 0. The aperture tables are built separately
// and passed to insideaperture, so one build can serve many points.
std::vector<ApertureEntry> slotshape_entries(const ShapeTab& t, int count)
{
    std::vector<ApertureEntry> out(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        auto k = static_cast<std::size_t>(i);
        out[k - 1] = ApertureEntry{t.slot[k], t.logic[k], t.shape[k], t.d1[k], t.d2[k], t.x0[k], t.y0[k], t.rot[k], t.frame[k]};
    }
    return out;
}

}  // namespace

SurfShape slotshape(const RunContext& ctx, int slot)
{
    const SurfTab& st = ctx.surftab;
    auto s = static_cast<std::size_t>(slot);
    SurfShape shape;
    shape.geomtype = st.geomtype[s];
    for (std::size_t i = 1; i <= 6; ++i) shape.geomprm[i] = st.geomprm[s][i];
    // Element 0 of the coefficients is unused, so the highest valid index is the size minus one;
    // the count is capped there to keep the copy within the table.
    shape.npolycoef = std::min<int>(st.npolycoef[s], static_cast<int>(st.polycoef[s].size()) - 1);
    for (int i = 1; i <= shape.npolycoef; ++i) shape.polycoef[static_cast<std::size_t>(i)] = st.polycoef[s][static_cast<std::size_t>(i)];
    shape.normrad = st.normrad[s];
    shape.dscale = st.dscale[s];
    return shape;
}

SurfValue surfvalue(const RunContext& ctx, int slot, double u, double v)
{
    ShapeDerivs d;
    SurfValue out;
    // The status travels with the values; callers should look at miss before relying on the sag or
    // slopes.
    out.miss = gsurf(slotshape(ctx, slot), u, v, d);
    out.value = d.z;
    out.d1 = d.zx;
    out.d2 = d.zy;
    return out;
}

ApertureTables aperturetables(const RunContext& ctx)
{
    return {slotshape_entries(ctx.apertab, ctx.cardcounts.naper), slotshape_entries(ctx.obsttab, ctx.cardcounts.nobst)};
}

bool insideaperture(const RunContext& ctx, const ApertureTables& tabs, int slot, const Vec3& vcid, const Vec3& fcid)
{
    auto s = static_cast<std::size_t>(slot);
    AperPoint p{vcid, fcid};
    // The two flags tell inaper whether this slot has apertures or obstructions of its own, as the
    // tables hold those of the whole deck.
    return inaper(slot, p, ctx.rparam[kParamApertol], tabs.aper, ctx.surftab.naper[s] > 0, tabs.obst,
                  ctx.surftab.nobst[s] > 0) >= kInClear;
}

void slumpgrid(RunContext& ctx, int gid, int cp, int cd, const Vec3& xyz, int slot)
{
    const SurfTab& st = ctx.surftab;
    auto s = static_cast<std::size_t>(slot);
    SlumpSurface surf;
    surf.vcid = st.vcid[s];
    surf.fcid = st.fcid[s];
    surf.selkind = st.seltype[s];
    surf.roc = st.roc[s];
    surf.opt = SlumpOptions{st.slumpmode[s], st.slumpframe[s], st.slumpout[s], st.slumpdisp[s]};
    // Receives the moved position but is dropped on return, so the caller gets no coordinates
    // back.
    Vec3 slumped{};
    slump(ctx, gid, cp, cd, xyz, slumped, slotshape(ctx, slot), surf, 1, ctx.runcontrol.feaprog, ctx.outopts.diagprt);
}

}  // namespace marvex
