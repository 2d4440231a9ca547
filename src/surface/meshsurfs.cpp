// Grids of meshed surfaces and lenses: mesh, slump, node records and the mesh listing.
//
// The slumped grids of a lens face go to the slumped model once, in the face pass; the
// lens-solid copies of the face grids reuse the slumped points and are not written again.
#include "surface/meshsurfs.hpp"

#include <cmath>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "model/assignnode.hpp"
#include "model/slotshape.hpp"
#include "shapes/slump.hpp"
#include "surface/meshaper.hpp"
#include "surface/meshslot.hpp"

namespace marvex {

namespace {

struct MeshsurfsListing {
    int unit = 0;
};

double listed(double v)
{
    return std::abs(v) < 1e-9 ? 0.0 : v;
}

void meshsurfs_header(ChannelTable& io, const MeshsurfsListing& l, const std::string& text)
{
    if (l.unit > 0) io.write(l.unit, "$ " + text);
}

// The node record of a grid at p (rectangular, in system from) for owner `owner`, with
// coordinates in vcid and fcid; listed in the vertex frame.
void record(RunContext& ctx, const MeshsurfsListing& l, int owner, int gid, int cp, int vcid, int fcid, int from, const Vec3& p)
{
    ctx.modelmarks.grids.mark(gid);
    NodeRec rec;
    rec.i = {owner, gid, cp, cp, vcid};
    Vec3 out{}, nat{};
    transpt(ctx, vcid, from, p, out, nat);
    rec.x[kNodeX] = out[0];
    rec.x[kNodeY] = out[1];
    rec.x[kNodeZ] = out[2];
    rec.x[kNodeR] = nat[0];
    rec.x[kNodeTheta] = nat[1];
    if (l.unit > 0) {
        ctx.io.write(l.unit, "(A,2I16,1P,2E16.8)", {"GRID*   ", gid, vcid, listed(out[0]), listed(out[1])});
        ctx.io.write(l.unit, "(A,1P,E16.8,I16)", {"*       ", listed(out[2]), vcid});
    }
    transpt(ctx, fcid, from, p, out, nat);
    rec.x[kNodeFitX] = out[0];
    rec.x[kNodeFitY] = out[1];
    rec.x[kNodeFitZ] = out[2];
    rec.x[kNodeFitR] = nat[0];
    rec.x[kNodeFitTheta] = nat[1];
    writenoderec(ctx, rec);
}

// Meshed grids are placed exactly on the surface in the fit frame, unless the run is a
// SLUMP run, which keeps the deck's SLUMP settings.
void resetslump(RunContext& ctx, int slot)
{
    if (ctx.runcontrol.soltype == SolType::Slump) return;
    SurfTab& st = ctx.surftab;
    auto s = static_cast<std::size_t>(slot);
    st.slumpmode[s] = SlumpMode::Usez;
    st.slumpframe[s] = SlumpFrame::Fcid;
    st.slumpout[s] = SlumpFrame::Fcid;
    st.slumpdisp[s] = SlumpFrame::Fcid;
    st.dragcs[s] = 0;
    st.dragcid[s] = 0;
}

// The grids of one face (or surface) from the mesher, flat in the face's fit frame.
MeshResult facegrids(RunContext& ctx, int slot, int gid0, int nn, const MeshsurfsListing& l)
{
    const auto s = static_cast<std::size_t>(slot);
    MeshCall c = meshcall(ctx, slot, MeshMode::Grids, gid0, gid0, gid0, ctx.surftab.fcid[s]);
    c.gcap = nn;
    c.ecap = 1;
    c.listunit = l.unit;
    c.feaprog = ctx.runcontrol.feaprog;
    c.bulkunit = ctx.io.isopen(ctx.units.slmpbdf) ? ctx.units.slmpbdf : 0;
    MeshResult out;
    meshaper(ctx, c, out);
    return out;
}

MeshResult meshsurfs_counted(RunContext& ctx, int slot, int gid0)
{
    const auto s = static_cast<std::size_t>(slot);
    MeshResult n;
    meshaper(ctx, meshcall(ctx, slot, MeshMode::Count, gid0, gid0, gid0, ctx.surftab.fcid[s]), n);
    return n;
}

// The face or surface pass: every grid slumped onto the slot's surface (written to the
// slumped model except in SOL MESH) and recorded for the slot. Returns the slumped points
// in the slot's fit frame.
std::vector<Vec3> facepass(RunContext& ctx, int slot, const MeshResult& mesh, const MeshsurfsListing& l)
{
    const SurfTab& st = ctx.surftab;
    const auto s = static_cast<std::size_t>(slot);
    SlumpSurface surf;
    surf.vcid = st.vcid[s];
    surf.fcid = st.fcid[s];
    surf.selkind = kSelMesh;
    surf.roc = st.roc[s];
    surf.opt = SlumpOptions{st.slumpmode[s], st.slumpframe[s], st.slumpout[s], st.slumpdisp[s]};
    const SurfShape shape = slotshape(ctx, slot);
    const int write = ctx.runcontrol.soltype == SolType::Mesh ? 0 : 1;
    std::vector<Vec3> points(mesh.xyz.size());
    for (std::size_t i = 0; i < mesh.xyz.size(); ++i) {
        slump(ctx, mesh.gid[i], surf.fcid, surf.fcid, mesh.xyz[i], points[i], shape, surf, write, ctx.runcontrol.feaprog,
              ctx.outopts.diagprt);
        record(ctx, l, slot, mesh.gid[i], surf.fcid, surf.vcid, surf.fcid, surf.fcid, points[i]);
    }
    return points;
}

void meshsurfs_lens(RunContext& ctx, int L, const MeshsurfsListing& l)
{
    const auto ul = static_cast<std::size_t>(L);
    const int p = ctx.lenstab.meshid0[ul], v = ctx.lenstab.meshl[ul];
    const SurfTab& st = ctx.surftab;

    const int s1 = lensface(ctx, L, 1);
    MeshResult n = meshsurfs_counted(ctx, s1, p);
    checklensids(ctx, L, n.ngrid, n.nelem);
    const int nn = n.ngrid;
    MeshResult g1 = facegrids(ctx, s1, p, nn, l);
    resetslump(ctx, s1);
    meshsurfs_header(ctx.io, l, "begin surf1 of lens");
    std::vector<Vec3> p1 = facepass(ctx, s1, g1, l);

    const int s2 = lensface(ctx, L, 2);
    MeshResult g2 = facegrids(ctx, s2, p + gridlayers(ctx, L) * nn, nn, l);
    resetslump(ctx, s2);
    meshsurfs_header(ctx.io, l, "begin surf2 of lens");
    std::vector<Vec3> p2 = facepass(ctx, s2, g2, l);

    const auto u1 = static_cast<std::size_t>(s1), u2 = static_cast<std::size_t>(s2);
    const int vcid1 = st.vcid[u1], fcid1 = st.fcid[u1], fcid2 = st.fcid[u2];
    meshsurfs_header(ctx.io, l, "begin surf1B of lens");
    for (std::size_t i = 0; i < p1.size(); ++i) record(ctx, l, -L, g1.gid[i], fcid1, vcid1, fcid1, fcid1, p1[i]);
    meshsurfs_header(ctx.io, l, "begin surf2B of lens");
    for (std::size_t i = 0; i < p2.size(); ++i) {
        record(ctx, l, -L, g2.gid[i], fcid2, vcid1, fcid1, fcid2, p2[i]);
        Vec3 out{}, nat{};
        transpt(ctx, fcid1, fcid2, p2[i], out, nat);
        p2[i] = out;
    }
    if (v < 2) return;
    meshsurfs_header(ctx.io, l, "begin interior of lens");
    for (int k = 2; k <= v; ++k) {
        const double f = static_cast<double>(k - 1) / v;
        for (std::size_t i = 0; i < p1.size() && i < p2.size(); ++i) {
            Vec3 q{};
            for (std::size_t j = 0; j < 3; ++j) q[j] = p1[i][j] + (p2[i][j] - p1[i][j]) * f;
            record(ctx, l, -L, g1.gid[i] + (k - 1) * nn, fcid1, vcid1, fcid1, fcid1, q);
        }
    }
}

void meshsurfs_surface(RunContext& ctx, int s, const MeshsurfsListing& l)
{
    const SurfTab& st = ctx.surftab;
    const auto us = static_cast<std::size_t>(s);
    const int p = st.meshid0[us];
    MeshResult n = meshsurfs_counted(ctx, s, p);
    if (ctx.outopts.diagprt > kDiagHigh)
        reportlines(ctx, {"", " mesh surf count  grid: mgid=" + fmt_i(n.ngrid, 5) + " meid=" + fmt_i(n.nelem, 5)});
    MeshResult g = facegrids(ctx, s, p, n.ngrid, l);
    if (ctx.outopts.diagprt > kDiagNone) {
        reportlines(ctx, {"  Done  MESH of SID=" + fmt_i(st.id[us], 8) + "  #Node=" + fmt_i(n.ngrid, 8)});
        ctx.io.writelist(ctx.units.screen, {"  Number of Nodes Meshed         =", n.ngrid});
    }
    meshsurfs_header(ctx.io, l, "begin surfid=" + fmt_i(st.id[us], 8));
    resetslump(ctx, s);
    facepass(ctx, s, g, l);
}

}  // namespace

void meshsurfs(RunContext& ctx)
{
    MeshsurfsListing l;
    if (ctx.iparam[kParamOutmesh] == 1 && ctx.io.isopen(ctx.units.meshtxt)) l.unit = ctx.units.meshtxt;
    const CardCounts& cc = ctx.cardcounts;
    for (int L = 1; L <= cc.lens && L <= kLensCap; ++L)
        if (ctx.lenstab.sel[static_cast<std::size_t>(L)] == kSelMesh) meshsurfs_lens(ctx, L, l);
    for (int s = 1; s <= cc.nslot && s <= kSlotCap; ++s)
        if (ctx.surftab.seltype[static_cast<std::size_t>(s)] == kSelMesh) meshsurfs_surface(ctx, s, l);
}

}  // namespace marvex
