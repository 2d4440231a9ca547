// Point location in lens solids: the search loops over the lens's elements, the
// tetrahedron split of each element kind, and the choice between the element's polynomial
// fit and the linear weights of the accepting tetrahedron (solidfit.hpp). See locsolid.hpp
// for the search order and the index that keeps a call from passing over every element.
#include "solids/locsolid.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/tetloc.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr int kLocTetOne[1][4] = {{1, 2, 3, 4}};
constexpr int kLocTetPyramid[2][4] = {{1, 2, 4, 5}, {3, 4, 2, 5}};
constexpr int kLocTetWedge[3][4] = {{1, 4, 6, 5}, {6, 5, 2, 1}, {6, 1, 2, 3}};
constexpr int kLocTetHexa[5][4] = {{1, 2, 5, 4}, {7, 2, 3, 4}, {7, 2, 4, 5}, {7, 2, 5, 6}, {7, 4, 8, 5}};

// Slabs of z the fine cells of a lens are listed in on the cores (fewer when the grid has
// fewer layers).
constexpr int kSolidSearchSlabs = 64;

int locsolid_corners(int nn)
{
    switch (nn) {
    case 4: case 10: return 4;
    case 5: case 13: return 5;
    case 6: case 15: return 6;
    case 8: case 20: return 8;
    default: return 0;
    }
}

// The margin around an element's box within which a tetrahedron of it can accept a point
// with tolerance tol: barycentric coordinates above -tol reach at most 3 tol of the
// extent beyond the box; the small extra keeps rounding on the safe side.
double locsolid_margin(double tol, double ext, double lo, double hi)
{
    return (3.0 * tol * 1.0001 + 1e-6) * ext + 1e-12 * (std::abs(lo) + std::abs(hi));
}

bool locsolid_inbox(const SolidSearch& s, std::size_t local, double tol, const Vec3& p)
{
    const auto& b = s.ebox[local];
    const auto& x = s.eext[local];
    for (std::size_t a = 0; a < 3; ++a) {
        const double m = locsolid_margin(tol, x[a], b[a], b[a + 3]);
        if (p[a] < b[a] - m || p[a] > b[a + 3] + m) return false;
    }
    return true;
}

// Whether the element's cell passes the filter of search loop `loop` for the point's cell.
bool locsolid_admits(int loop, const std::array<std::int32_t, 3>& ec, const std::array<int, 3>& pc)
{
    int a = 0, b = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const int d = ec[k] - pc[k];
        if (d == 0) ++a;
        else if (d == 1 || d == -1) ++b;
    }
    switch (loop) {
    case 1: return a == 3;
    case 2: return a == 2 && b == 1;
    case 3: return a == 1 && b == 2;
    case 4: case 5: return a + b >= 3;
    default: return !(a == 3 || (a == 2 && b == 1) || (a == 1 && b == 2));
    }
}

void locsolid_coords(const GridArrays& g, ElemView e, int n, Vec3* c)
{
    for (int j = 0; j < n; ++j) {
        const auto& x = g.gridxyz[static_cast<std::size_t>(e.grid(j + 1) - 1)];
        c[j] = {x[kNodeX], x[kNodeY], x[kNodeZ]};
    }
}

// Three trace lines: the header, the grid ids of the nodes and the weights.
void locsolid_trace(RunContext& ctx, const SolidSearch& s, const GridArrays& g, int raygrid, int eid, int n,
                    const char* kind, const std::int32_t* nodes, const double* w)
{
    if (!s.tracesink && (s.walker || !ctx.reportopen())) return;
    auto put = [&](const std::string& l) {
        if (s.tracesink) s.tracesink->push_back(l);
        else ctx.io.write(ctx.units.report, l);
    };
    put(fmt("(2X,\"gid=\",I8,\"  eid=\",I8,\"  nn=\",I3,\"  int=\",A)", {raygrid, eid, n, kind}));
    std::string line = "  nod=";
    for (int j = 0; j < n; ++j) {
        if (j > 0 && j % 8 == 0) {
            put(line);
            line = "      ";
        }
        const int pos = nodes[j];
        const int gid = pos >= 1 && pos <= g.ngt ? g.gridtab[static_cast<std::size_t>(pos - 1)][1] : 0;
        line += fmt("(I8,1X)", {gid});
    }
    put(line);
    line = "  qn =";
    for (int j = 0; j < n; ++j) {
        if (j > 0 && j % 8 == 0) {
            put(line);
            line = "      ";
        }
        line += fmt("(F8.5,1X)", {w[j]});
    }
    put(line);
}

// Tests the element's tetrahedra in order; the first that accepts gives its number.
int locsolid_testelement(const GridArrays& g, ElemView e, const Vec3& p, double tol, TetLoc& tl)
{
    const int (*tets)[4] = nullptr;
    const int nt = solidtets(e.nn(), tets);
    Vec3 c[8] = {};
    locsolid_coords(g, e, locsolid_corners(e.nn()), c);
    for (int t = 0; t < nt; ++t) {
        const Vec3 v[4] = {c[tets[t][0] - 1], c[tets[t][1] - 1], c[tets[t][2] - 1], c[tets[t][3] - 1]};
        tetloc(v, p, tol, tl);
        if (tl.status == 0) return t;
    }
    return -1;
}

// Forms the weights at an accepted point: the element's fit where it is used and passes
// its check, otherwise the linear weights of the accepting tetrahedron.
void locsolid_interpolate(RunContext& ctx, SolidSearch& s, const GridArrays& g, ElemView e, std::size_t rec, int tet,
                          const TetLoc& tl, int raygrid, const Vec3& p, LocResult& out)
{
    const int w = e.nn();
    const bool trace = s.diagprt > kDiagHigh;
    if (s.linint != 1) {
        out.kind = solidkindcode(w, s.sol, s.fea);
        if (solidfitused(w, s.sol, s.fea)) {
            for (int j = 0; j < w; ++j) out.nodes[static_cast<std::size_t>(j)] = e.grid(j + 1);
            if (s.fits.empty()) {
                s.fits.resize(s.fitslots);
                s.fitrec.assign(s.fitslots, -1);
            }
            // Neighbouring elements mostly have neighbouring records, so consecutive records
            // take consecutive slots.
            const std::size_t slot = rec % s.fits.size();
            SolidFit& fit = s.fits[slot];
            if (s.fitrec[slot] != static_cast<std::int64_t>(rec)) {
                Vec3 c[20];
                locsolid_coords(g, e, w, c);
                solidfitbuild(w, c, fit);
                s.fitrec[slot] = static_cast<std::int64_t>(rec);
            }
            if (fit.status == 0) {
                SolidWeights sw;
                solidfiteval(fit, p, sw);
                out.w = sw.w;
                out.grad = sw.grad;
                out.status = 0;
                if (trace) locsolid_trace(ctx, s, g, raygrid, e.eid(), w, "iso", out.nodes.data(), out.w.data());
                return;
            }
            if (trace) locsolid_trace(ctx, s, g, raygrid, e.eid(), w, "iso", out.nodes.data(), out.w.data());
        }
    }
    const int (*tets)[4] = nullptr;
    solidtets(w, tets);
    for (int k = 0; k < 4; ++k) out.nodes[static_cast<std::size_t>(k)] = e.grid(tets[tet][k]);
    out.w[0] = 1.0 - tl.xi - tl.eta - tl.zeta;
    out.w[1] = tl.xi;
    out.w[2] = tl.eta;
    out.w[3] = tl.zeta;
    for (std::size_t a = 0; a < 3; ++a) {
        out.grad[a][1] = tl.grad[0][a];
        out.grad[a][2] = tl.grad[1][a];
        out.grad[a][3] = tl.grad[2][a];
        out.grad[a][0] = -(tl.grad[0][a] + tl.grad[1][a] + tl.grad[2][a]);
    }
    out.status = 0;
    if (trace) locsolid_trace(ctx, s, g, raygrid, e.eid(), 4, "tet4", out.nodes.data(), out.w.data());
}

}  // namespace

int solidtets(int nn, const int (*&tets)[4])
{
    switch (nn) {
    case 4: case 10: tets = kLocTetOne; return 1;
    case 5: case 13: tets = kLocTetPyramid; return 2;
    case 6: case 15: tets = kLocTetWedge; return 3;
    case 8: case 20: tets = kLocTetHexa; return 5;
    default: tets = nullptr; return 0;
    }
}

void prepsolidsearch(RunContext& ctx, const SolidMesh& m, int lens, SolidSearch& s)
{
    const GridArrays& g = *m.grids;
    const ElemTable& et = *m.elems;
    const auto sl = static_cast<std::size_t>(lens);
    s.lens = lens;
    s.tau = ctx.lenstab.stol[sl];
    s.sol = ctx.runcontrol.soltype;
    s.fea = ctx.runcontrol.feaprog;
    s.linint = ctx.iparam[kParamLinint] == 1 ? 1 : 0;
    s.diagprt = ctx.outopts.diagprt;
    s.start = 0;
    s.index = nullptr;
    s.walker = false;
    s.fitrec.assign(s.fitrec.size(), -1);
    const std::array<int, 3> counts{ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz};
    for (std::size_t a = 0; a < 3; ++a) {
        const double lo = sl < g.lensboxmin.size() ? g.lensboxmin[sl][a] : 0.0;
        const double hi = sl < g.lensboxmax.size() ? g.lensboxmax[sl][a] : 0.0;
        s.cellaxes[a] = cellaxis(lo, hi, counts[a]);
    }

    // The usable elements of the lens and their boxes, found on the cores in fixed blocks of
    // the element table and joined in block order.
    const double widest = 10.0 * s.tau;
    struct Usable {
        std::vector<std::size_t> elem;
        std::vector<std::array<double, 6>> ebox;
        std::vector<std::array<double, 3>> eext;
        std::array<double, 3> umin{1e300, 1e300, 1e300}, umax{-1e300, -1e300, -1e300};
    };
    std::vector<Usable> parts = rowblockparts<Usable>(et.size(), [&](std::size_t from, std::size_t to, Usable& u) {
        for (std::size_t k = from; k < to; ++k) {
            const ElemView e = et[k];
            if (e.owner() != -lens || k >= m.use.size() || m.use[k] == 0) continue;
            const int nc = locsolid_corners(e.nn());
            if (nc == 0) continue;
            bool ok = true;
            for (int j = 1; j <= e.nn() && ok; ++j) ok = e.grid(j) >= 1 && e.grid(j) <= g.ngt;
            if (!ok) continue;
            Vec3 c[8] = {};
            locsolid_coords(g, e, nc, c);
            std::array<double, 6> b{c[0][0], c[0][1], c[0][2], c[0][0], c[0][1], c[0][2]};
            for (int j = 1; j < nc; ++j)
                for (std::size_t a = 0; a < 3; ++a) {
                    b[a] = std::min(b[a], c[j][a]);
                    b[a + 3] = std::max(b[a + 3], c[j][a]);
                }
            std::array<double, 3> x{};
            for (std::size_t a = 0; a < 3; ++a) {
                x[a] = b[a + 3] - b[a];
                const double mg = locsolid_margin(widest, x[a], b[a], b[a + 3]);
                u.umin[a] = std::min(u.umin[a], b[a] - mg);
                u.umax[a] = std::max(u.umax[a], b[a + 3] + mg);
            }
            u.elem.push_back(k);
            u.ebox.push_back(b);
            u.eext.push_back(x);
        }
    });
    s.elem.clear();
    s.ebox.clear();
    s.eext.clear();
    std::size_t usable = 0;
    for (const Usable& u : parts) usable += u.elem.size();
    s.elem.reserve(usable);
    s.ebox.reserve(usable);
    s.eext.reserve(usable);
    std::array<double, 3> umin{1e300, 1e300, 1e300}, umax{-1e300, -1e300, -1e300};
    for (const Usable& u : parts) {
        s.elem.insert(s.elem.end(), u.elem.begin(), u.elem.end());
        s.ebox.insert(s.ebox.end(), u.ebox.begin(), u.ebox.end());
        s.eext.insert(s.eext.end(), u.eext.begin(), u.eext.end());
        for (std::size_t a = 0; a < 3; ++a) {
            umin[a] = std::min(umin[a], u.umin[a]);
            umax[a] = std::max(umax[a], u.umax[a]);
        }
    }

    // The fine grid: about one cell per element over the box of the widened boxes.
    const std::size_t ne = s.elem.size();
    s.gn = {1, 1, 1};
    s.gmin = {0.0, 0.0, 0.0};
    s.gsize = {1.0, 1.0, 1.0};
    s.gstart.assign(2, 0);
    s.gitems.clear();
    if (ne == 0) return;
    double vol = 1.0;
    int dims = 0;
    for (std::size_t a = 0; a < 3; ++a)
        if (umax[a] > umin[a]) vol *= umax[a] - umin[a], ++dims;
    const double h = dims > 0 ? std::pow(vol / static_cast<double>(ne), 1.0 / dims) : 1.0;
    std::int64_t total = 1;
    for (std::size_t a = 0; a < 3; ++a) {
        const double ext = umax[a] - umin[a];
        int n = 1;
        if (ext > 0.0 && h > 0.0) n = static_cast<int>(std::clamp(std::ceil(ext / h), 1.0, 4096.0));
        s.gn[a] = n;
        s.gmin[a] = umin[a];
        s.gsize[a] = ext > 0.0 ? ext / n : 1.0;
        total *= n;
    }
    // The fine cells of each element's widened box, on the cores.
    std::vector<std::array<int, 6>> cells(ne);
    forrowblocks(ne, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const std::array<double, 6>& b = s.ebox[i];
            for (std::size_t a = 0; a < 3; ++a) {
                const double mg = locsolid_margin(widest, s.eext[i][a], b[a], b[a + 3]);
                cells[i][a] = std::clamp(static_cast<int>(std::floor((b[a] - mg - s.gmin[a]) / s.gsize[a])), 0, s.gn[a] - 1);
                cells[i][a + 3] = std::clamp(static_cast<int>(std::floor((b[a + 3] + mg - s.gmin[a]) / s.gsize[a])), 0, s.gn[a] - 1);
            }
        }
    });
    // The lists of the cells, counted and then filled in slabs of z on the cores: a slab
    // walks every element in order and writes only its own cells, so that each list holds
    // its elements in ascending order, as one walk of the elements gives.
    const int nslab = std::min(s.gn[2], kSolidSearchSlabs);
    auto eachcell = [&](int slab, auto&& visit) {
        const int z0 = static_cast<int>(static_cast<std::int64_t>(s.gn[2]) * slab / nslab);
        const int z1 = static_cast<int>(static_cast<std::int64_t>(s.gn[2]) * (slab + 1) / nslab);
        for (std::size_t i = 0; i < ne; ++i) {
            const std::array<int, 6>& r = cells[i];
            for (int z = std::max(r[2], z0); z <= std::min(r[5], z1 - 1); ++z)
                for (int y = r[1]; y <= r[4]; ++y)
                    for (int x = r[0]; x <= r[3]; ++x)
                        visit(i, static_cast<std::size_t>(x + static_cast<std::int64_t>(s.gn[0]) * (y + static_cast<std::int64_t>(s.gn[1]) * z)));
        }
    };
    s.gstart.assign(static_cast<std::size_t>(total) + 1, 0);
    foreachblock(static_cast<std::size_t>(nslab), [&](std::size_t slab) {
        eachcell(static_cast<int>(slab), [&](std::size_t, std::size_t c) { ++s.gstart[c + 1]; });
    });
    for (std::size_t c = 1; c < s.gstart.size(); ++c) s.gstart[c] += s.gstart[c - 1];
    s.gitems.assign(static_cast<std::size_t>(s.gstart.back()), 0);
    std::vector<std::int64_t> fill(s.gstart.begin(), s.gstart.end() - 1);
    foreachblock(static_cast<std::size_t>(nslab), [&](std::size_t slab) {
        eachcell(static_cast<int>(slab), [&](std::size_t i, std::size_t c) {
            s.gitems[static_cast<std::size_t>(fill[c]++)] = static_cast<std::int32_t>(i);
        });
    });
}

void solidsearchwalker(const SolidSearch& lens, SolidSearch& w)
{
    w.lens = lens.lens;
    w.tau = lens.tau;
    w.sol = lens.sol;
    w.fea = lens.fea;
    w.linint = lens.linint;
    w.diagprt = lens.diagprt;
    w.start = 0;
    w.cellaxes = lens.cellaxes;
    w.index = &lens;
    w.walker = true;
    w.loops = {};
    w.fitslots = kSolidWalkerFitSlots;
    w.fitrec.assign(w.fitrec.size(), -1);
}

void restartwalker(SolidSearch& w, const std::array<int, 3>& cell)
{
    w.start = 0;
    w.cell = cell;
}

void locsolid(RunContext& ctx, SolidSearch& s, const SolidMesh& m, int raygrid, const Vec3& p, LocResult& out)
{
    const int eid = out.eid;
    out = LocResult{};
    out.eid = eid;
    const GridArrays& g = *m.grids;
    const ElemTable& et = *m.elems;
    const SolidSearch& ix = s.index ? *s.index : s;

    // The point's cell: an axis on which no cell holds it keeps its previous index.
    std::array<int, 3>& pc = s.walker ? s.cell : ctx.solidsearch.cell;
    for (std::size_t a = 0; a < 3; ++a)
        if (s.cellaxes[a].n > 0) pc[a] = cellof(s.cellaxes[a], p[a], pc[a]);

    // The elements that can accept the point at all, in record order from the start.
    if (ix.elem.empty()) return;
    std::int64_t c = 0;
    for (std::size_t a = 0; a < 3; ++a) {
        const double hi = ix.gmin[a] + ix.gsize[a] * ix.gn[a];
        if (!(p[a] >= ix.gmin[a] && p[a] <= hi)) return;
        const int i = std::clamp(static_cast<int>(std::floor((p[a] - ix.gmin[a]) / ix.gsize[a])), 0, ix.gn[a] - 1);
        c += i * (a == 0 ? 1 : a == 1 ? static_cast<std::int64_t>(ix.gn[0]) : static_cast<std::int64_t>(ix.gn[0]) * ix.gn[1]);
    }
    const auto first = ix.gitems.begin() + ix.gstart[static_cast<std::size_t>(c)];
    const auto last = ix.gitems.begin() + ix.gstart[static_cast<std::size_t>(c) + 1];
    if (first == last) return;
    const auto from = std::partition_point(first, last, [&](std::int32_t i) { return ix.elem[static_cast<std::size_t>(i)] < s.start; });
    s.scratch.assign(from, last);
    s.scratch.insert(s.scratch.end(), first, from);

    const double tols[7] = {0.0, s.tau, s.tau, s.tau, 5.0 * s.tau, 10.0 * s.tau, 10.0 * s.tau};
    TetLoc tl;
    for (int loop = 1; loop <= 6; ++loop) {
        const double tol = tols[loop];
        for (std::int32_t local : s.scratch) {
            const auto li = static_cast<std::size_t>(local);
            const std::size_t rec = ix.elem[li];
            if (!locsolid_admits(loop, g.elemcell[rec], pc)) continue;
            if (!locsolid_inbox(ix, li, tol, p)) continue;
            const ElemView e = et[rec];
            const int tet = locsolid_testelement(g, e, p, tol, tl);
            if (tet < 0) continue;
            s.start = rec;
            out.eid = e.eid();
            if (s.walker)
                ++s.loops[static_cast<std::size_t>(loop - 1)];
            else if (s.lens >= 1 && static_cast<std::size_t>(s.lens) < ctx.solidsearch.loopcount.size())
                ++ctx.solidsearch.loopcount[static_cast<std::size_t>(s.lens)][static_cast<std::size_t>(loop - 1)];
            locsolid_interpolate(ctx, s, g, e, rec, tet, tl, raygrid, p, out);
            return;
        }
    }
}

int foldedweights(const LocResult& r, std::int32_t* nodes, double* w)
{
    int n = 0;
    if (cornerfolded(r.kind)) {
        double eff[8];
        for (int i = 0; i < 8; ++i) eff[i] = r.w[static_cast<std::size_t>(i)];
        for (int m = 0; m < 12; ++m) {
            const double h = 0.5 * r.w[static_cast<std::size_t>(8 + m)];
            eff[kHexEdges[m][0] - 1] += h;
            eff[kHexEdges[m][1] - 1] += h;
        }
        for (int i = 0; i < 8; ++i) {
            if (r.nodes[static_cast<std::size_t>(i)] == 0 || eff[i] == 0.0) continue;
            nodes[n] = r.nodes[static_cast<std::size_t>(i)];
            w[n++] = eff[i];
        }
        return n;
    }
    for (std::size_t i = 0; i < r.nodes.size(); ++i) {
        if (r.nodes[i] == 0 || r.w[i] == 0.0) continue;
        nodes[n] = r.nodes[i];
        w[n++] = r.w[i];
    }
    return n;
}

}  // namespace marvex
