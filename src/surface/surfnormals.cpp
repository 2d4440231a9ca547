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
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "common/transforms.hpp"
#include "model/slotshape.hpp"
#include "shapes/gsurf.hpp"

namespace marvex {

namespace {

constexpr int kFea = 90;
constexpr double kDegToRad = 0.017453292519943295;
const std::string kRule = "  " + std::string(78, '-');

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec3 unit(const Vec3& a)
{
    double l = norm(a);
    return l > 0.0 ? Vec3{a[0] / l, a[1] / l, a[2] / l} : a;
}

// True area share and unit normal at each node of one element of an FE-defined surface
// (three-, four-, six- and eight-node shells; other node counts give nothing), from the
// VCID positions of its node entries. The shares follow the element geometry rules of the
// surface weights: a triangle gives each corner a third, a quadrilateral distributes its
// true area like its projected Gauss shares, six- and eight-node elements split into the
// triangles of their corner and mid-side nodes.
int elemnodenormals(const std::vector<Vec3>& P, std::array<double, 20>& A, std::array<Vec3, 20>& N)
{
    const int n = static_cast<int>(P.size());
    A.fill(0.0);
    N.fill(Vec3{0, 0, 0});
    auto at = [&](int k) -> const Vec3& { return P[static_cast<std::size_t>(k - 1)]; };
    auto set = [&](int k, double a, const Vec3& v) {
        A[static_cast<std::size_t>(k - 1)] = a;
        N[static_cast<std::size_t>(k - 1)] = v;
    };
    if (n == 3) {
        Vec3 c = cross(sub(at(2), at(1)), sub(at(3), at(1)));
        double share = norm(c) * 0.5 / 3.0;
        for (int k = 1; k <= 3; ++k) set(k, share, unit(c));
        return n;
    }
    if (n == 4) {
        static constexpr double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
        const double gp = 1.0 / std::sqrt(3.0);
        std::array<double, 4> B{};
        for (double gx : {-gp, gp})
            for (double gy : {-gp, gp}) {
                double xx = 0, xy = 0, yx = 0, yy = 0;  // dX/dxi, dX/deta, dY/dxi, dY/deta
                for (int i = 0; i < 4; ++i) {
                    double dxi = xi[i] * (1 + gy * eta[i]) / 4, deta = eta[i] * (1 + gx * xi[i]) / 4;
                    xx += dxi * P[static_cast<std::size_t>(i)][0];
                    xy += deta * P[static_cast<std::size_t>(i)][0];
                    yx += dxi * P[static_cast<std::size_t>(i)][1];
                    yy += deta * P[static_cast<std::size_t>(i)][1];
                }
                double det = std::abs(xx * yy - xy * yx);
                for (int i = 0; i < 4; ++i) B[static_cast<std::size_t>(i)] += (1 + gx * xi[i]) * (1 + gy * eta[i]) / 4 * det;
            }
        double area = 0.5 * norm(cross(sub(at(2), at(1)), sub(at(3), at(1)))) + 0.5 * norm(cross(sub(at(3), at(1)), sub(at(4), at(1))));
        double sumB = B[0] + B[1] + B[2] + B[3];
        static constexpr int nb[4][2] = {{2, 4}, {3, 1}, {4, 2}, {1, 3}};
        for (int k = 1; k <= 4; ++k) {
            Vec3 v = unit(cross(sub(at(nb[k - 1][0]), at(k)), sub(at(nb[k - 1][1]), at(k))));
            set(k, sumB > 0.0 ? B[static_cast<std::size_t>(k - 1)] * area / sumB : 0.0, v);
        }
        return n;
    }
    if (n == 6 || n == 8) {
        static constexpr int tri6[4][3] = {{1, 4, 6}, {2, 5, 4}, {3, 6, 5}, {4, 5, 6}};
        static constexpr int tri8[6][3] = {{1, 5, 8}, {2, 6, 5}, {3, 7, 6}, {4, 8, 7}, {5, 6, 8}, {7, 8, 6}};
        const int ntri = n == 6 ? 4 : 6, corners = n / 2;
        double E = 0.0;
        std::array<Vec3, 6> tn{};
        for (int t = 0; t < ntri; ++t) {
            const int* tr = n == 6 ? tri6[t] : tri8[t];
            Vec3 c = cross(sub(at(tr[1]), at(tr[0])), sub(at(tr[2]), at(tr[0])));
            E += 0.5 * norm(c);
            tn[static_cast<std::size_t>(t)] = unit(c);
        }
        const double cornershare = E / 12.0, midshare = n == 6 ? E / 4.0 : E / 6.0;
        for (int k = 1; k <= corners; ++k) set(k, cornershare, tn[static_cast<std::size_t>(k - 1)]);
        for (int k = 1; k <= corners; ++k) {
            const Vec3& a = tn[static_cast<std::size_t>(k - 1)];
            const Vec3& b = tn[static_cast<std::size_t>(k % corners)];
            set(corners + k, midshare, Vec3{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
        }
        return n;
    }
    return 0;
}

void feanormals(RunContext& ctx, const std::vector<ElemRec>& elemtab, const std::vector<std::size_t>& elems,
                GridArrays& g, const std::vector<std::size_t>& rows, std::size_t ngt)
{
    for (std::size_t k : rows) g.gridnorm[k] = {0, 0, 0};
    if (ctx.runcontrol.axisym != 1) {
        std::vector<Vec3> P;
        std::array<double, 20> A{};
        std::array<Vec3, 20> N{};
        for (std::size_t ei : elems) {
            const ElemRec& e = elemtab[ei];
            const int nn = std::clamp(e.nn(), 0, 20);
            P.clear();
            bool valid = true;
            for (int j = 1; j <= nn && valid; ++j) {
                std::int64_t ref = e.grid(j);
                valid = ref >= 1 && static_cast<std::size_t>(ref) <= ngt;
                if (valid) {
                    const auto& p = g.gridxyz[static_cast<std::size_t>(ref - 1)];
                    P.push_back({p[0], p[1], p[2]});
                }
            }
            if (!valid || elemnodenormals(P, A, N) == 0) continue;
            for (int j = 1; j <= nn; ++j) {
                auto jj = static_cast<std::size_t>(j - 1);
                double a = A[jj];
                if (a * N[jj][2] < 0.0) a = -a;
                auto& out = g.gridnorm[static_cast<std::size_t>(e.grid(j) - 1)];
                for (std::size_t c = 0; c < 3; ++c) out[c] += a * N[jj][c];
            }
        }
    }
    for (std::size_t k : rows) {
        Vec3 v = g.gridnorm[k];
        g.gridnorm[k] = unit(v);
    }
}

}  // namespace

void surfnormals(RunContext& ctx, const std::vector<ElemRec>& elemtab, GridArrays& g)
{
    const SurfTab& st = ctx.surftab;
    const int diag = ctx.outopts.diagprt;
    const bool rep = ctx.reportopen();
    const int report = ctx.units.report;
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, kSlotCap);
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    if (g.gridnorm.size() < ngt) g.gridnorm.resize(ngt);
    if (g.loaddir.size() < ngt) g.loaddir.resize(ngt);

    for (std::size_t k = 0; k < ngt; ++k) g.gridnorm[k] = {0, 0, 1};
    if (diag > 0) ctx.io.writelist(ctx.units.screen, {"  Begin Surface Normal Calc "});

    std::vector<std::vector<std::size_t>> rows(static_cast<std::size_t>(nslot) + 1);
    for (std::size_t k = 0; k < ngt; ++k) {
        const int o = g.gridtab[k][0];
        if (o >= 1 && o <= nslot) rows[static_cast<std::size_t>(o)].push_back(k);
    }

    // The elements of every FE-defined slot, gathered in one pass.
    std::vector<std::vector<std::size_t>> elems(static_cast<std::size_t>(nslot) + 1);
    for (std::size_t e = 0; e < elemtab.size(); ++e) {
        const int o = elemtab[e].owner();
        if (o >= 1 && o <= nslot && st.geomtype[static_cast<std::size_t>(o)] == kFea) elems[static_cast<std::size_t>(o)].push_back(e);
    }

    for (int a = 1; a <= nslot; ++a) {
        const auto sa = static_cast<std::size_t>(a);
        const int t = st.geomtype[sa];
        if (rows[sa].size() < 2 || t <= 0) continue;
        if (t == kFea) {
            feanormals(ctx, elemtab, elems[sa], g, rows[sa], ngt);
            continue;
        }
        const bool ax = t >= 99 && t <= 199;
        const SurfShape shape = slotshape(ctx, a);
        for (std::size_t k : rows[sa]) {
            if (!(g.gridwt[k][0] > 0.0)) continue;
            const auto& p = g.gridxyz[k];
            const double u = ax ? p[2] : p[0], v = ax ? p[4] : p[1];
            ShapeDerivs d;
            int status = gsurf(shape, u, v, d);
            if (status == kShapeOutside) {
                std::vector<std::string> lines{"", "  FATAL ERROR: node does NOT fit on surface",
                                               fmt("(2X,A,I8,A,I8,A,1PE13.5,A,1PE13.5)", {"Sid=", st.id[sa], "Gid=", g.gridtab[k][1], " x=", u, " y=", v}),
                                               "  check surface geometry specification"};
                stoprun(ctx, std::span<const std::string>(lines));
            }
            if (ax && status == kShapeVertical) {
                const double th = p[4] * kDegToRad;
                g.gridnorm[k] = {-std::cos(th), -std::sin(th), 0.0};
            } else {
                const double E = std::sqrt(1.0 + d.zx * d.zx + d.zy * d.zy);
                g.gridnorm[k] = {-d.zx / E, -d.zy / E, 1.0 / E};
            }
        }
    }

    if (diag > 1 && rep) {
        ctx.io.write(report, "");
        ctx.io.write(report, kRule);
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
        if (st.fcidmode[ss] == 0 || ctx.runcontrol.dispcomp != 0) continue;
        Vec6 out{}, outloc{};
        transvec(ctx, st.fcid[ss], st.vcid[ss], Vec3{0, 0, 0}, st.vcid[ss], Vec6{0, 0, 1, 0, 0, 0}, out, outloc);
        g.sagcos[ss] = {out[0], out[1], out[2]};
    }
    if (diag > 1 && rep) {
        ctx.io.write(report, "");
        ctx.io.write(report, kRule);
        ctx.io.write(report, "");
        for (std::string_view l : {"S#   = Surface #", "VCID = Vertex Coord sys", "FCID = Fitting Coord sys",
                                   "RBCID= Rigid-Body Coord Sys", "Nj   = cosines for Sag in VCID to FCID"})
            ctx.io.write(report, "     " + std::string(l));
        ctx.io.write(report, "");
        ctx.io.write(report, "   S#     VCID     FCID    RBCID         N1         N2         N3");
        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            const int rbcid = st.offframe[ss] == 1 ? st.fcid[ss] : st.vcid[ss];
            const auto& n = g.sagcos[ss];
            ctx.io.write(report, "(2X,I3,I9,I9,I9,3F11.4)", {s, st.vcid[ss], st.fcid[ss], rbcid, n[0], n[1], n[2]});
        }
    }

    // Equation-generation runs: the sag or normal vector of each grid in its CD system.
    if (ctx.runcontrol.soltype >= 0) return;
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        if (st.fitwt[ss] > 0) continue;
        for (std::size_t k : rows[ss]) {
            Vec6 v{};
            if (ctx.runcontrol.dispcomp == 0) v[2] = 1.0;
            else if (ctx.runcontrol.dispcomp == 1) v = {g.gridnorm[k][0], g.gridnorm[k][1], g.gridnorm[k][2], 0, 0, 0};
            const int cd = g.gridtab[k][3];
            const auto& p = g.gridxyz[k];
            Vec6 out{}, outloc{};
            transvec(ctx, cd, st.vcid[ss], Vec3{p[0], p[1], p[2]}, st.vcid[ss], v, out, outloc);
            const int ck = findcord(ctx.cordtab, cd);
            const bool rect = ck < 0 || ctx.cordtab.entries[static_cast<std::size_t>(ck)].type == 1;
            const Vec6& use = rect ? out : outloc;
            g.loaddir[k] = {use[0], use[1], use[2]};
        }
    }
    if (diag > 2 && rep) {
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
