// Grating data of the diffractive surfaces at every node entry.
//
// For each node of a surface with a grating order, the local direction across the grating
// lines within the surface and the effective line spacing there: a linear grating projects
// its grating vector into the surface at the node, a phase surface takes the direction and
// size of the gradient of its phase polynomial. The diffractive path difference later
// turns displacements into spacing changes with them.
#include "surface/diffdata.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "shapes/polybasis.hpp"

namespace marvex {

namespace {

using V3 = std::array<double, 3>;

V3 diffdata_cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const V3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
// A zero vector comes back unchanged instead of being divided by its zero length, so a direction
// that does not exist stays (0, 0, 0) through the steps that follow.
V3 unitornot(const V3& a)
{
    double l = length(a);
    return l != 0.0 ? V3{a[0] / l, a[1] / l, a[2] / l} : a;
}

const std::string kRule = "  " + std::string(78, '-');

}  // namespace

// Expects the node positions, normals and owner table of the first g.ngt entries to be filled. It
// writes one gratdata row per entry, a direction and a spacing, and also replaces the grating
// normals of linear gratings in ctx.surftab by their unit vectors.
void diffdata(RunContext& ctx, GridArrays& g)
{
    SurfTab& st = ctx.surftab;
    const auto& terms = ctx.phasepoly;
    const int nterms = std::clamp(ctx.cardcounts.sphapol, 0, static_cast<int>(kMaxBigList));
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, kSlotCap);
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    const int diag = ctx.outopts.diagprt;
    const bool rep = ctx.reportopen();
    const int report = ctx.units.report;
    // The table grows when needed but is never shrunk. Zeroing the rows in use first means an
    // entry whose surface has no grating reads as no direction and spacing 0, not as a value left
    // by an earlier call.
    if (g.gratdata.size() < ngt) g.gratdata.resize(ngt);
    for (std::size_t k = 0; k < ngt; ++k) g.gratdata[k] = {0, 0, 0, 0};

    // Entries are grouped by owning slot in one pass, in ascending order, so each surface below
    // visits its own nodes only. An owner outside 1..nslot is dropped and its row stays zero.
    std::vector<std::vector<std::size_t>> rows(static_cast<std::size_t>(nslot) + 1);
    for (std::size_t k = 0; k < ngt; ++k) {
        const int o = g.gridtab[k][0];
        if (o >= 1 && o <= nslot) rows[static_cast<std::size_t>(o)].push_back(k);
    }

    for (int i = 1; i <= nslot; ++i) {
        const auto si = static_cast<std::size_t>(i);
        if (st.diforder[si] == 0) continue;
        // Type 0 is the linear grating and a positive type selects the polynomial basis. A
        // negative type enters neither branch, so its rows keep their zeros.
        const int p = st.phasetype[si];
        const double N = st.gratfactor[si];
        if (p == 0) {
            V3 gv = unitornot(V3{st.grnormal[si][0], st.grnormal[si][1], st.grnormal[si][2]});
            st.grnormal[si] = {gv[0], gv[1], gv[2]};
            const double S = st.grspacing[si];
            for (std::size_t k : rows[si]) {
                const V3& n = g.gridnorm[k];
                // t lies in the surface at right angles to gv, and s = t x n is then the direction
                // of gv's part within the surface. With n = (0, 0, 1) and gv = (0.6, 0, 0.8), t is
                // (0, 1, 0), s is (1, 0, 0) and O is 0.6, so S = 0.003 and N = 1 give deff =
                // 0.005.
                V3 t = unitornot(diffdata_cross(n, gv));
                V3 s = unitornot(diffdata_cross(t, n));
                const double O = gv[0] * s[0] + gv[1] * s[1] + gv[2] * s[2];
                // A grating vector parallel to the node normal has no part in the surface: s and O
                // are zero and the spacing is stored as 0. The same test covers N = 0.
                const double deff = std::abs(N * O) > 0.0 ? S / O / N : 0.0;
                g.gratdata[k] = {s[0], s[1], s[2], deff};
            }
        } else if (p > 0) {
            const double W = st.difwave[si];
            std::vector<std::size_t> mine;
            // The surface's terms are picked out once by its id, not by its slot number, so the
            // node loop does not scan the whole term list.
            for (int j = 1; j <= nterms; ++j)
                if (terms.sid[static_cast<std::size_t>(j)] == st.id[si]) mine.push_back(static_cast<std::size_t>(j));
            for (std::size_t k : rows[si]) {
                const auto& q = g.gridxyz[k];
                double gx = 0.0, gy = 0.0;
                for (std::size_t j : mine) {
                    // Set again for each term, so every polybasis call starts from the node's own
                    // radius and the surface's own norm.
                    double r = q[kNodeR], R1 = st.phasenorm[si];
                    double c1 = N != 0.0 ? terms.coef[j] / N : 0.0, c2 = N != 0.0 ? terms.coef2[j] / N : 0.0;
                    ShapeDerivs d;
                    polybasis(p, terms.n[j], terms.m[j], c1, c2, q[kNodeX], q[kNodeY], r, R1, st.phasenorm2[si], 0.0, d);
                    gx += d.zx;
                    gy += d.zy;
                }
                const double G = std::sqrt(gx * gx + gy * gy);
                // A gradient of (3, 4) with W = 0.5 has size 5 and gives direction (0.6, 0.8, 0)
                // and spacing 0.1. The two limits differ: a size above zero but not above 1e-20
                // keeps its direction and gets spacing 0.
                const double deff = G > 1e-20 ? W / G : 0.0;
                g.gratdata[k] = G != 0.0 ? std::array<double, 4>{gx / G, gy / G, 0.0, deff} : std::array<double, 4>{0, 0, 0, deff};
            }
        }
        if (diag > kDiagNone && p == 0 && rep) {
            ctx.io.write(report, "");
            ctx.io.write(report, kRule);
            ctx.io.write(report, "");
            ctx.io.write(report, "(2X,A,I8)", {"Diffractive surface SID      =", st.id[si]});
            ctx.io.write(report, "(2X,A,1PE13.5)", {"Spacing in surface (FE units)=", st.grspacing[si]});
            const auto& gv = st.grnormal[si];
            ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Normal Vector in surface     =", gv[0], gv[1], gv[2]});
        }
        // The table of nodes needs a higher print level than the summary above and is written for
        // phase surfaces too.
        if (diag > kDiagStd && rep) {
            ctx.io.write(report, "");
            ctx.io.write(report, "  Data for Diffractive Surface calculations");
            for (std::string_view l : {"S#  = Suface #", "Gid = Grid/Node id", "A1,A2,A3 spacing gradient or -del(phi)",
                                       "Deff= effective spacing in surface (FE unit)"})
                ctx.io.write(report, "     " + std::string(l));
            ctx.io.write(report, "");
            ctx.io.write(report, "   S#      Gid         A1         A2         A3       Deff");
            for (std::size_t k : rows[si]) {
                const auto& d = g.gratdata[k];
                ctx.io.write(report, "(2X,I3,I9,3F11.5,1PE13.5)", {i, g.gridtab[k][1], d[0], d[1], d[2], d[3]});
            }
        }
    }
}

}  // namespace marvex
