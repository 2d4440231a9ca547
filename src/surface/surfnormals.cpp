// Surface normals at every node entry, in the slot's vertex frame.
//
// Equation-defined surfaces take the normal from the slopes of the surface equation at
// the node; surfaces defined by the FE mesh (geometry type FEA) sum the element normals at
// each node weighted by the node's share of the element area, each element turned towards
// +z first. The routine also gives every off-axis slot the direction of its VCID sag axis
// in its fit frame, and in the equation-generation runs expresses the sag or normal vector
// of each grid in the grid's displacement system for the MPC data.
#include "surface/surfnormals.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "common/parallel.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "model/slotshape.hpp"
#include "shapes/gsurf.hpp"
#include "surface/meshgeom.hpp"
#include "common/angles.hpp"
#include "surface/ownerrows.hpp"

namespace marvex {

namespace {

constexpr int kSurfnormalsFea = 90;
const std::string kSurfnormalsRule = "  " + std::string(78, '-');

double surfnormals_norm(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec3 surfnormals_unit(const Vec3& a)
{
    double l = surfnormals_norm(a);
    return l > 0.0 ? Vec3{a[0] / l, a[1] / l, a[2] / l} : a;
}

// FE-defined slot: the element shares and corner normals are worked out on the cores in
// fixed blocks, then added to the entries in element order, so every sum is the same
// whatever the thread count.
void feanormals(RunContext& ctx, const ElemTable& elemtab, const RowList& elems, GridArrays& g,
                const RowList& rows, std::size_t ngt)
{
    for (std::size_t k : rows) g.gridnorm[k] = {0, 0, 0};
    if (ctx.runcontrol.axisym != 1) {
        // Per element of a chunk: nn, then a times the normal at each node (3 x 20).
        constexpr std::size_t kChunk = 8 * kRowBlock, kWidth = 1 + 3 * kMaxElemNodes;
        ZeroedArray<double> part(std::min(elems.size(), kChunk) * kWidth);
        for (std::size_t c0 = 0; c0 < elems.size(); c0 += kChunk) {
            const std::size_t c1 = std::min(elems.size(), c0 + kChunk);
            forrowblocks(c1 - c0, [&](std::size_t begin, std::size_t end) {
                ElemShares sh;
                for (std::size_t i = begin; i < end; ++i) {
                    double* out = part.data() + i * kWidth;
                    ElemView e = elemtab[elems[c0 + i]];
                    const int nn = std::clamp(e.nn(), 0, kMaxElemNodes);
                    bool valid = true;
                    for (int j = 1; j <= nn && valid; ++j) {
                        std::int64_t ref = e.grid(j);
                        valid = ref >= 1 && static_cast<std::size_t>(ref) <= ngt;
                    }
                    out[0] = valid ? nn : 0;
                    if (!valid) continue;
                    // True area shares and corner normals of the element (three-, four-,
                    // six- and eight-node shells; other node counts give zero shares and
                    // add nothing).
                    meshgeom(e, kSurfnormalsFea, g.gridxyz, 0, sh);
                    for (std::size_t jj = 0; jj < static_cast<std::size_t>(nn); ++jj) {
                        double a = sh.a[jj];
                        if (a * sh.n[jj][2] < 0.0) a = -a;
                        for (std::size_t c = 0; c < 3; ++c) out[1 + 3 * jj + c] = a * sh.n[jj][c];
                    }
                }
            });
            for (std::size_t i = 0; i < c1 - c0; ++i) {
                const double* in = part.data() + i * kWidth;
                ElemView e = elemtab[elems[c0 + i]];
                const auto nn = static_cast<std::size_t>(in[0]);
                for (std::size_t jj = 0; jj < nn; ++jj) {
                    auto& out = g.gridnorm[static_cast<std::size_t>(e.grid(static_cast<int>(jj) + 1) - 1)];
                    for (std::size_t c = 0; c < 3; ++c) out[c] += in[1 + 3 * jj + c];
                }
            }
        }
    }
    forrowblocks(rows.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) g.gridnorm[rows[i]] = surfnormals_unit(g.gridnorm[rows[i]]);
    });
}

}  // namespace

void surfnormals(RunContext& ctx, const ElemTable& elemtab, GridArrays& g)
{
    const SurfTab& st = ctx.surftab;
    const int diag = ctx.outopts.diagprt;
    const bool rep = ctx.reportopen();
    const int report = ctx.units.report;
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, kSlotCap);
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    if (g.gridnorm.size() < ngt) g.gridnorm.resize(ngt);
    if (g.loaddir.size() < ngt) g.loaddir.resize(ngt);

    forrowblocks(ngt, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) g.gridnorm[k] = {0, 0, 1};
    });
    if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Surface Normal Calc "});

    const OwnerRows rows = groupbyowner(ngt, static_cast<std::size_t>(nslot),
                                        [&](std::size_t k) { return ownernumber(g.gridtab[k][0], nslot, 0); });
    // The elements of every FE-defined slot, gathered in one pass.
    const OwnerRows elems = groupbyowner(elemtab.size(), static_cast<std::size_t>(nslot), [&](std::size_t e) {
        const std::size_t o = ownernumber(elemtab[e].owner(), nslot, 0);
        return o >= 1 && st.geomtype[o] == kSurfnormalsFea ? o : 0;
    });

    for (int a = 1; a <= nslot; ++a) {
        const auto sa = static_cast<std::size_t>(a);
        const int t = st.geomtype[sa];
        const auto mine = rows.of(sa);
        if (mine.size() < 2 || t <= polytype::FLAT) continue;
        if (t == kSurfnormalsFea) {
            feanormals(ctx, elemtab, elems.of(sa), g, mine, ngt);
            continue;
        }
        // The normals from the surface equation, on the cores in fixed blocks; the first
        // entry (in entry order) that does not fit on the surface stops the run.
        const bool ax = isgrazing(t);
        const SurfShape shape = slotshape(ctx, a);
        const auto firstbad = rowblockparts<std::size_t>(mine.size(), [&](std::size_t begin, std::size_t end, std::size_t& bad) {
            for (std::size_t i = begin; i < end; ++i) {
                const std::size_t k = mine[i];
                if (!(g.gridwt[k][0] > 0.0)) continue;
                const auto& p = g.gridxyz[k];
                const double u = ax ? p[kNodeZ] : p[kNodeX], v = ax ? p[kNodeTheta] : p[kNodeY];
                ShapeDerivs d;
                const ShapeMiss status = gsurf(shape, u, v, d);
                if (status == ShapeMiss::Outside) {
                    bad = i;
                    return;
                }
                if (ax && status == ShapeMiss::Vertical) {
                    const double th = p[kNodeTheta] * kDegToRad;
                    g.gridnorm[k] = {-std::cos(th), -std::sin(th), 0.0};
                } else {
                    const double E = std::sqrt(1.0 + d.zx * d.zx + d.zy * d.zy);
                    g.gridnorm[k] = {-d.zx / E, -d.zy / E, 1.0 / E};
                }
            }
        }, mine.size());
        for (std::size_t i : firstbad) {
            if (i >= mine.size()) continue;
            const std::size_t k = mine[i];
            const auto& p = g.gridxyz[k];
            const double u = ax ? p[kNodeZ] : p[kNodeX], v = ax ? p[kNodeTheta] : p[kNodeY];
            std::vector<std::string> lines{"", "  FATAL ERROR: node does NOT fit on surface",
                                           fmt("(2X,A,I8,A,I8,A,1PE13.5,A,1PE13.5)", {"Sid=", st.id[sa], "Gid=", g.gridtab[k][1], " x=", u, " y=", v}),
                                           "  check surface geometry specification"};
            stoprun(ctx, std::span<const std::string>(lines));
        }
    }

    if (diag > kDiagStd && rep) {
        ctx.io.write(report, "");
        ctx.io.write(report, kSurfnormalsRule);
        ctx.io.write(report, "");
        for (std::string_view l : {"S#  = Surface #", "Gid = Grid/Node id", "N1,N2,N3 = Normal to Surface in vcid",
                                   "Ar_wt= Area Weighting = fraction surface area", "RB_wt= Rigid-body Area Weighting"})
            ctx.io.write(report, "     " + std::string(l));
        ctx.io.write(report, "");
        ctx.io.write(report, "   S#      Gid         N1         N2         N3      Ar_wt      RB_wt");
        for (std::size_t k = 0; k < ngt; ++k) {
            if (g.gridtab[k][0] < 1) continue;
            const auto& n = g.gridnorm[k];
            ctx.io.write(report, "(2X,I3,I9,3F11.6,2(1PE11.3))", {g.gridtab[k][0], g.gridtab[k][1], n[0], n[1], n[2], g.gridwt[k][0], g.gridwt[k][1]});
        }
    }

    // The VCID sag axis seen from the fit frame of every off-axis slot (SAG runs).
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        g.sagcos[ss] = {0, 0, 1};
        if (!isoffaxis(st.fcidmode[ss]) || ctx.runcontrol.dispcomp != DispComp::Sag) continue;
        Vec6 out{}, outloc{};
        transvec(ctx, st.fcid[ss], st.vcid[ss], Vec3{0, 0, 0}, st.vcid[ss], Vec6{0, 0, 1, 0, 0, 0}, out, outloc);
        g.sagcos[ss] = {out[0], out[1], out[2]};
    }
    if (diag > kDiagStd && rep) {
        ctx.io.write(report, "");
        ctx.io.write(report, kSurfnormalsRule);
        ctx.io.write(report, "");
        for (std::string_view l : {"S#   = Surface #", "VCID = Vertex Coord sys", "FCID = Fitting Coord sys",
                                   "RBCID= Rigid-Body Coord Sys", "Nj   = cosines for Sag in VCID to FCID"})
            ctx.io.write(report, "     " + std::string(l));
        ctx.io.write(report, "");
        ctx.io.write(report, "   S#     VCID     FCID    RBCID         N1         N2         N3");
        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            const int rbcid = offframecid(st, ss);
            const auto& n = g.sagcos[ss];
            ctx.io.write(report, "(2X,I3,I9,I9,I9,3F11.4)", {s, st.vcid[ss], st.fcid[ss], rbcid, n[0], n[1], n[2]});
        }
    }

    // Equation-generation runs: the sag or normal vector of each grid in its CD system.
    if (!generatesol(ctx.runcontrol.soltype)) return;
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        if (codeof(st.fitwt[ss]) > codeof(WeightOpt::Calc)) continue;
        for (std::size_t k : rows.of(ss)) {
            Vec6 v{};
            if (ctx.runcontrol.dispcomp == DispComp::Sag) v[2] = 1.0;
            else if (ctx.runcontrol.dispcomp == DispComp::Norm) v = {g.gridnorm[k][0], g.gridnorm[k][1], g.gridnorm[k][2], 0, 0, 0};
            const int cd = g.gridtab[k][3];
            const auto& p = g.gridxyz[k];
            Vec6 out{}, outloc{};
            transvec(ctx, cd, st.vcid[ss], Vec3{p[kNodeX], p[kNodeY], p[kNodeZ]}, st.vcid[ss], v, out, outloc);
            const int ck = findcord(ctx.cordtab, cd);
            const bool rect = ck < 0 || ctx.cordtab.entries[static_cast<std::size_t>(ck)].type == CordKind::Rect;
            const Vec6& use = rect ? out : outloc;
            g.loaddir[k] = {use[0], use[1], use[2]};
        }
    }
    if (diag > kDiagMed && rep) {
        ctx.io.write(report, "");
        ctx.io.write(report, "  Data for MPC calculations");
        for (std::string_view l : {"S#  = Suface #", "Gid = Grid/Node id", "CD  = Grid Displ Coord Sys",
                                   "N1,N2,N3 = Z or Normal to Surface in CD system", "Mag = Vector Mag = Area at Grid",
                                   "Wt  = Normalized Area= Fraction of surface area"})
            ctx.io.write(report, "     " + std::string(l));
        ctx.io.write(report, "");
        ctx.io.write(report, "   S#      Gid       CD         N1         N2         N3        Mag         Wt");
        for (std::size_t k = 0; k < ngt; ++k) {
            if (g.gridtab[k][0] < 1) continue;
            const auto& n = g.loaddir[k];
            ctx.io.write(report, "(2X,I3,I9,I9,3F11.4,1PE11.3,1PE11.3)",
                         {g.gridtab[k][0], g.gridtab[k][1], g.gridtab[k][3], n[0], n[1], n[2], g.filewt[k][0], g.gridwt[k][0]});
        }
    }
}

}  // namespace marvex
