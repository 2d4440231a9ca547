// Voxel heat loads: the VOX3D entries one after the other.
//
// Voxels are visited k outermost, then j, then i, and every contribution (CELL shares,
// element weights, nearest-node weights) is added in that order, so the loads never depend
// on how the work is organised; the ELEM locations run over the cores in fixed rows. In the CELL method each lens node is binned once into the
// voxel that holds it and the nodes of each voxel are kept in one list, so the method is
// linear in nodes plus voxels. The entry's length scale multiplies the grid's start and end
// coordinates.
#include "eqngen/qvoxload.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/invariant.hpp"
#include "common/fortran_read.hpp"
#include "common/parallel.hpp"
#include "run/closest3d.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "solids/locsolid.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

std::string qvox_int(std::int64_t v, int w)
{
    std::string s = fmt_i(v, w);
    return s.find('*') == std::string::npos ? s : fmt_i(v, 0);
}

std::string qvox_filenum(std::int64_t v)
{
    std::string s = fmt_i(v, 3, 3);
    return s.find('*') == std::string::npos ? s : fmt_i(v, 0);
}

std::string qvox_rule()
{
    return "  " + std::string(78, '-');
}

void qvox_open(RunContext& ctx, int unit, const std::string& name)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: the heat-load file can NOT be opened: " + name, "   " + why});
    ctx.io.rewind(unit);
}

// The voxel grid of one entry, in the Cord ID system, start and end already scaled.
struct VoxGrid {
    std::int64_t nx = 0, ny = 0, nz = 0;
    std::array<double, 3> s{}, e{}, d{};
    std::vector<double> p;  // P(i, j, k) at ((k-1) ny + j-1) nx + i-1

    std::array<double, 3> centre(std::int64_t i, std::int64_t j, std::int64_t k) const
    {
        return {s[0] + (static_cast<double>(i) - 0.5) * d[0], s[1] + (static_cast<double>(j) - 0.5) * d[1],
                s[2] + (static_cast<double>(k) - 0.5) * d[2]};
    }
};

// The voxel index along one axis that holds c: start + (i-1) d <= c < start + i d, or 0.
std::int64_t qvox_axisindex(double c, double start, double d, std::int64_t n)
{
    if (!(d > 0.0)) return 0;
    const double est = std::floor((c - start) / d) + 1.0;
    if (!(est >= -1.0 && est <= static_cast<double>(n) + 2.0)) return 0;
    const auto guess = static_cast<std::int64_t>(est);
    for (std::int64_t i = std::max<std::int64_t>(1, guess - 1); i <= std::min(n, guess + 1); ++i)
        if (start + static_cast<double>(i - 1) * d <= c && c < start + static_cast<double>(i) * d) return i;
    return 0;
}

// The FRED voxel file: for k = 1..nz, j = 1..ny one list-directed record of nx values
// (a record may run over several lines; what is left of its last line is passed over).
void qvox_readfred(RunContext& ctx, const std::string& fname, VoxGrid& v)
{
    std::string line;
    std::size_t at = 0;
    for (std::int64_t r = 0; r < v.ny * v.nz; ++r) {
        std::int64_t got = 0;
        bool slash = false;
        while (got < v.nx && !slash) {
            if (!ctx.io.read(ctx.units.voxel, line))
                stoprun(ctx, {" **Error: voxel file " + fname + " ends after line " + fmt_i(ctx.io.lineno(ctx.units.voxel), 0) +
                              " before its " + fmt_i(v.nx * v.ny * v.nz, 0) + " values are read"});
            for (const std::string& t : listvalues(line, &slash)) {
                if (got == v.nx) break;
                double x = 0.0;
                if (!readreal(t, 0, x) || !std::isfinite(x))
                    stoprun(ctx, {" **Error: \"" + t + "\" is not a number in voxel file " + fname + ", line " +
                                  fmt_i(ctx.io.lineno(ctx.units.voxel), 0)});
                v.p[at + static_cast<std::size_t>(got++)] = x;
            }
        }
        at += static_cast<std::size_t>(v.nx);  // values a '/' left unread stay 0
    }
}

struct VoxTotals {
    double pin = 0.0, pfe = 0.0, pnear = 0.0;
    std::int64_t nnear = 0, nzero = 0;
};

// What the distribution needs of the lens.
struct VoxLens {
    int pos = 0;
    int meshcid = 0;  // vertex system of the lens's first surface
    const LensNodeIndex* index = nullptr;
    LensBox box;
    Closest3dSettings set;
};

// A voxel's power to the nearest lens nodes.
void qvox_nearest(RunContext& ctx, VoxLens& lens, int cid, const std::array<double, 3>& c, int label, double p,
                  std::span<double> load, VoxTotals& t)
{
    ++t.nnear;
    Vec3 xo{}, xn{};
    transpt(ctx, lens.meshcid, cid, Vec3{c[0], c[1], c[2]}, xo, xn);
    Closest3dResult r;
    closest3d(ctx, *lens.index, lens.box, lens.pos, label, {xo[0], xo[1], xo[2]}, lens.set, r);
    if (r.fail != 0) return;
    for (int n = 0; n < r.count; ++n) {
        const int e = r.nodes[static_cast<std::size_t>(n)];
        if (e < 1 || static_cast<std::size_t>(e) > load.size()) continue;
        const double q = r.weights[static_cast<std::size_t>(n)] * p;
        load[static_cast<std::size_t>(e - 1)] += q;
        t.pfe += q;
        t.pnear += q;
    }
}

void qvox_cell(RunContext& ctx, const GridArrays& g, VoxLens& lens, int cid, VoxGrid& v, double qscale, std::span<double> load,
               VoxTotals& t)
{
    const std::size_t ngt = load.size();
    const std::int64_t nvox = v.nx * v.ny * v.nz;
    const bool trace = ctx.outopts.diagprt > kDiagHigh;
    // Bin every lens node once; the nodes of voxel m are members[first[m] .. first[m+1]).
    std::vector<std::int64_t> where(ngt, -1);
    std::vector<std::int64_t> first(static_cast<std::size_t>(nvox) + 1, 0);
    for (std::size_t k = 0; k < ngt; ++k) {
        if (g.gridtab[k][0] != -lens.pos) continue;
        Vec3 xo{}, xn{};
        transpt(ctx, cid, g.gridtab[k][4], Vec3{g.gridxyz[k][kNodeX], g.gridxyz[k][kNodeY], g.gridxyz[k][kNodeZ]}, xo, xn);
        const std::int64_t i = qvox_axisindex(xo[0], v.s[0], v.d[0], v.nx);
        const std::int64_t j = qvox_axisindex(xo[1], v.s[1], v.d[1], v.ny);
        const std::int64_t kk = qvox_axisindex(xo[2], v.s[2], v.d[2], v.nz);
        if (trace)
            reportlines(ctx, {"  Grid=" + qvox_int(g.gridtab[k][1], 8) + " Cell=" + qvox_int(i, 8) + qvox_int(j, 8) + qvox_int(kk, 8)});
        if (i == 0 || j == 0 || kk == 0) continue;
        const std::int64_t m = ((kk - 1) * v.ny + (j - 1)) * v.nx + (i - 1);
        where[k] = m;
        ++first[static_cast<std::size_t>(m) + 1];
    }
    for (std::int64_t m = 0; m < nvox; ++m) first[static_cast<std::size_t>(m) + 1] += first[static_cast<std::size_t>(m)];
    std::vector<std::int64_t> members(static_cast<std::size_t>(first.back()));
    {
        std::vector<std::int64_t> fill(first.begin(), first.end() - 1);
        for (std::size_t k = 0; k < ngt; ++k)
            if (where[k] >= 0) members[static_cast<std::size_t>(fill[static_cast<std::size_t>(where[k])]++)] = static_cast<std::int64_t>(k);
    }
    if (trace) {
        reportlines(ctx, {"", "  #grids per cell"});
        for (std::int64_t k = 0; k < v.nz; ++k)
            for (std::int64_t j = 0; j < v.ny; ++j) {
                std::string line;
                for (std::int64_t i = 0; i < v.nx; ++i) {
                    const auto m = static_cast<std::size_t>((k * v.ny + j) * v.nx + i);
                    line += fmt_i(first[m + 1] - first[m], 4);
                    if ((i + 1) % 20 == 0 && i + 1 < v.nx) {
                        reportlines(ctx, {line});
                        line.clear();
                    }
                }
                reportlines(ctx, {line});
            }
    }
    for (std::int64_t k = 1; k <= v.nz; ++k)
        for (std::int64_t j = 1; j <= v.ny; ++j)
            for (std::int64_t i = 1; i <= v.nx; ++i) {
                const auto m = static_cast<std::size_t>(((k - 1) * v.ny + (j - 1)) * v.nx + (i - 1));
                if (v.p[m] == 0.0) {
                    ++t.nzero;
                    continue;
                }
                v.p[m] *= qscale;
                const double p = v.p[m];
                t.pin += p;
                const std::int64_t n = first[m + 1] - first[m];
                if (n > 0) {
                    const double share = p / static_cast<double>(n);
                    for (std::int64_t a = first[m]; a < first[m + 1]; ++a)
                        load[static_cast<std::size_t>(members[static_cast<std::size_t>(a)])] += share;
                    t.pfe += p;
                } else {
                    const int label = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(m) + 1, 2147483647));
                    qvox_nearest(ctx, lens, cid, v.centre(i, j, k), label, p, load, t);
                }
            }
}

// The location of one voxel centre: its folded weights (n of them, n < 0 when the centre
// is not in the lens elements).
struct VoxHit {
    int n = -1;
    std::array<std::int32_t, kSolidMaxNodes> nodes{};
    std::array<double, kSolidMaxNodes> w{};
    std::vector<std::string> lines;  // the search's trace lines (DIAGPRT above 3)
};

void qvox_locate(RunContext& ctx, const SolidMesh& mesh, SolidSearch& walker, const VoxLens& lens, int cid, const VoxGrid& v,
                 std::int64_t i, std::int64_t j, std::int64_t k, VoxHit& hit)
{
    const std::array<double, 3> c = v.centre(i, j, k);
    const auto m = ((k - 1) * v.ny + (j - 1)) * v.nx + (i - 1);
    const int label = static_cast<int>(std::min<std::int64_t>(m + 1, 2147483647));
    Vec3 xo{}, xn{};
    transpt(ctx, lens.meshcid, cid, Vec3{c[0], c[1], c[2]}, xo, xn);
    LocResult lr;
    hit.lines.clear();
    walker.tracesink = walker.diagprt > kDiagHigh ? &hit.lines : nullptr;
    locsolid(ctx, walker, mesh, label, xo, lr);
    walker.tracesink = nullptr;
    hit.n = lr.status != 0 ? -1 : foldedweights(lr, hit.nodes.data(), hit.w.data());
}

// A located voxel's power to its element's nodes, or, when not located, to the nearest
// lens nodes.
void qvox_spread(RunContext& ctx, VoxLens& lens, int cid, const VoxGrid& v, std::int64_t i, std::int64_t j, std::int64_t k,
                 double p, const VoxHit& hit, std::span<double> load, VoxTotals& t)
{
    if (hit.n < 0) {
        const auto m = ((k - 1) * v.ny + (j - 1)) * v.nx + (i - 1);
        qvox_nearest(ctx, lens, cid, v.centre(i, j, k), static_cast<int>(std::min<std::int64_t>(m + 1, 2147483647)), p, load, t);
        return;
    }
    // The weights of an 8-node element come as those of its 20-node serendipity fit, the
    // edge midpoints holding the means of their corners: folded back onto the corners they
    // sum to 1 and the voxel's power is kept.
    for (int n = 0; n < hit.n; ++n) {
        const std::int32_t e = hit.nodes[static_cast<std::size_t>(n)];
        if (e < 1 || static_cast<std::size_t>(e) > load.size()) continue;
        const double q = hit.w[static_cast<std::size_t>(n)] * p;
        load[static_cast<std::size_t>(e - 1)] += q;
        t.pfe += q;
    }
}

constexpr std::int64_t kVoxLayers = 4;          // voxel layers of one chunk
constexpr std::int64_t kVoxChunk = 1 << 18;     // at most this many voxels per chunk (beyond one layer)
constexpr std::int64_t kVoxRowBlocks = 64;      // most blocks of rows of one chunk

// ELEM: every voxel centre located in the lens elements. A chunk of kVoxLayers voxel layers
// is located one j row over the chunk's layers at a time, by a search walker restarted at
// the row's start (so the elements found do not depend on the thread count, and a row
// meets the same elements layer after layer); runs of neighbouring rows go over the cores
// as blocks, and the chunk's powers are then spread in voxel order. A print level that traces the search
// locates on one thread; each voxel's trace lines come before its power is spread.
void qvox_elem(RunContext& ctx, const GridArrays& g, const ElemTable& elems, VoxLens& lens, int cid, VoxGrid& v,
               double qscale, std::span<double> load, VoxTotals& t)
{
    const SolidMesh mesh{&elems, &g, std::span<const std::int32_t>(g.elemact.data(), g.elemact.size())};
    SolidSearch search;
    prepsolidsearch(ctx, mesh, lens.pos, search);
    {
        // A coordinate system the grid names but the model lacks stops here, on one thread.
        Vec3 xo{}, xn{};
        transpt(ctx, lens.meshcid, cid, Vec3{0.0, 0.0, 0.0}, xo, xn);
    }
    const std::array<int, 3> cell = ctx.solidsearch.cell;
    const bool traced = ctx.outopts.diagprt > kDiagHigh;
    std::vector<SolidSearch> walkers(traced ? 1 : rowthreads());
    for (SolidSearch& w : walkers) solidsearchwalker(search, w);
    const std::int64_t layer = v.nx * v.ny;
    const std::int64_t kb = std::clamp<std::int64_t>(kVoxChunk / std::max<std::int64_t>(layer, 1), 1, kVoxLayers);
    std::vector<VoxHit> hits(static_cast<std::size_t>(std::min(v.nz, kb) * layer));
    std::vector<std::array<std::int64_t, 6>> loops(static_cast<std::size_t>(v.ny));
    const auto sl = static_cast<std::size_t>(lens.pos);
    auto voxel = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
        return static_cast<std::size_t>(((k - 1) * v.ny + (j - 1)) * v.nx + (i - 1));
    };
    auto spread = [&](std::int64_t i, std::int64_t j, std::int64_t k, VoxHit& hit) {
        for (const std::string& l : hit.lines) reportlines(ctx, {l});
        hit.lines.clear();
        const std::size_t m = voxel(i, j, k);
        v.p[m] *= qscale;
        t.pin += v.p[m];
        qvox_spread(ctx, lens, cid, v, i, j, k, v.p[m], hit, load, t);
    };
    for (std::int64_t k0 = 1; k0 <= v.nz; k0 += kb) {
        const std::int64_t k1 = std::min(v.nz, k0 + kb - 1), nk = k1 - k0 + 1;
        // Block j: hits[((j - 1) nk + (k - k0)) nx + (i - 1)].
        auto hit = [&](std::int64_t i, std::int64_t j, std::int64_t k) -> VoxHit& {
            return hits[static_cast<std::size_t>(((j - 1) * nk + (k - k0)) * v.nx + (i - 1))];
        };
        // Each row restarts its walker, so a row's hits are its own whatever thread runs
        // it; a block is a run of neighbouring rows, which meet neighbouring elements.
        std::array<int, 3> lastcell = ctx.solidsearch.cell;
        auto row = [&](SolidSearch& w, std::int64_t j) {
            restartwalker(w, cell);
            w.loops = {};
            for (std::int64_t k = k0; k <= k1; ++k)
                for (std::int64_t i = 1; i <= v.nx; ++i)
                    if (v.p[voxel(i, j, k)] != 0.0) qvox_locate(ctx, mesh, w, lens, cid, v, i, j, k, hit(i, j, k));
            loops[static_cast<std::size_t>(j - 1)] = w.loops;
            if (j == v.ny) lastcell = w.cell;
        };
        if (traced) {
            for (std::int64_t j = 1; j <= v.ny; ++j) row(walkers[0], j);
        } else {
            const std::int64_t per = std::max<std::int64_t>(1, (v.ny + kVoxRowBlocks - 1) / kVoxRowBlocks);
            foreachblock(static_cast<std::size_t>((v.ny + per - 1) / per), [&](std::size_t b) {
                SolidSearch& w = walkers[threadslot()];
                const std::int64_t j0 = 1 + static_cast<std::int64_t>(b) * per;
                for (std::int64_t j = j0; j <= std::min(v.ny, j0 + per - 1); ++j) row(w, j);
            });
        }
        if (k1 == v.nz) ctx.solidsearch.cell = lastcell;
        for (std::int64_t k = k0; k <= k1; ++k)
            for (std::int64_t j = 1; j <= v.ny; ++j)
                for (std::int64_t i = 1; i <= v.nx; ++i) {
                    if (v.p[voxel(i, j, k)] == 0.0) {
                        ++t.nzero;
                        continue;
                    }
                    spread(i, j, k, hit(i, j, k));
                }
        if (sl < ctx.solidsearch.loopcount.size())
            for (const auto& lc : loops)
                for (std::size_t l = 0; l < 6; ++l) ctx.solidsearch.loopcount[sl][l] += lc[l];
    }
}

// The checks of an entry before anything is read or written.
VoxGrid qvox_grid(RunContext& ctx, int d)
{
    const Vox3d& vx = ctx.vox3d;
    const auto e = static_cast<std::size_t>(d);
    const std::string who = "VOX3D entry " + fmt_i(d, 0) + " (load id " + fmt_i(vx.lid[e], 0) + ", lens id " + fmt_i(vx.lens[e], 0) + ")";
    if (vx.format[e] != VoxFormat::Fred)
        stoprun(ctx, {" **Error: " + who + ": only FRED voxel files are read;",
                      "   CODEV and ZEMAX voxel files have no layout in this build"});
    VoxGrid v;
    v.nx = vx.ncell[e][0], v.ny = vx.ncell[e][1], v.nz = vx.ncell[e][2];
    if (v.nx < 1 || v.ny < 1 || v.nz < 1)
        stoprun(ctx, {" **Error: " + who + ": voxel counts nx=" + fmt_i(v.nx, 0) + ", ny=" + fmt_i(v.ny, 0) + ", nz=" +
                      fmt_i(v.nz, 0) + " (each must be 1 or more)"});
    const char axisname[3] = {'x', 'y', 'z'};
    for (std::size_t a = 0; a < 3; ++a) {
        v.s[a] = vx.start[e][a] * vx.xscale[e];
        v.e[a] = vx.end[e][a] * vx.xscale[e];
        if (v.e[a] == v.s[a] || !std::isfinite(v.e[a] - v.s[a]))
            stoprun(ctx, {" **Error: " + who + ": the voxel grid has no extent along " + std::string(1, axisname[a]) +
                          " (start = end)"});
    }
    v.d = {(v.e[0] - v.s[0]) / static_cast<double>(v.nx), (v.e[1] - v.s[1]) / static_cast<double>(v.ny),
           (v.e[2] - v.s[2]) / static_cast<double>(v.nz)};
    std::int64_t n = 0;
    bool fail = __builtin_mul_overflow(v.nx, v.ny, &n) || __builtin_mul_overflow(n, v.nz, &n) ||
                static_cast<std::uint64_t>(n) > v.p.max_size() / 4;
    if (!fail) {
        try {
            v.p.assign(static_cast<std::size_t>(n), 0.0);
        } catch (const std::bad_alloc&) {
            fail = true;
        }
    }
    if (fail) {
        const double bytes = 8.0 * static_cast<double>(v.nx) * static_cast<double>(v.ny) * static_cast<double>(v.nz);
        stoprun(ctx, {" **Error: " + who + ": a voxel grid of " + fmt_i(v.nx, 0) + " x " + fmt_i(v.ny, 0) + " x " +
                      fmt_i(v.nz, 0) + " values needs " + fmt_e(bytes, 12, 5, 0, 1) + " bytes, more than this run can allocate"});
    }
    return v;
}

std::string qvox_e(double v)
{
    return fmt_e(v, 12, 4, 0, 1);
}

}  // namespace

void qvoxload(RunContext& ctx, const GridArrays& g, const ElemTable& elems)
{
    const int count = ctx.cardcounts.vox3d;
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone) {
        const std::string l = "  Total VOX3D entries            =" + qvox_int(count, 8);
        ctx.io.write(ctx.units.screen, l);
        reportlines(ctx, {"", l});
    }
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridtab.size())));
    std::vector<double> load(ngt, 0.0);

    // The lens nodes for the nearest-node search, bucketed once.
    // Each entry is written once (no zero-filled table first: on a large model that pass
    // costs as much as the copy).
    std::vector<LensNode> nodes;
    nodes.reserve(ngt);
    for (std::size_t k = 0; k < ngt; ++k) {
        LensNode& n = nodes.emplace_back();
        n.owner = g.gridtab[k][0] < 0 ? g.gridtab[k][0] : 0;
        n.gid = g.gridtab[k][1];
        n.cell = {g.gridcell[k][0], g.gridcell[k][1], g.gridcell[k][2]};
        n.xyz = {g.gridxyz[k][kNodeX], g.gridxyz[k][kNodeY], g.gridxyz[k][kNodeZ]};
    }
    const LensNodeIndex index = buildlensindex(nodes);

    const Vox3d& vx = ctx.vox3d;
    for (int d = 1; d <= count; ++d) {
        const auto e = static_cast<std::size_t>(d);
        VoxGrid v = qvox_grid(ctx, d);
        const std::string fname(rtrim(vx.file[e]));
        ctx.io.close(ctx.units.voxel);
        std::string why = "no file name is given";
        if (fname.empty() || !ctx.io.open(ctx.units.voxel, fname, FileStatus::Old, FileForm::Formatted, &why))
            stoprun(ctx, {" **Error: the voxel file can NOT be opened: " + fname, "   " + why});
        ctx.io.rewind(ctx.units.voxel);

        int pos = 0;
        for (int l = 1; l <= ctx.cardcounts.lens; ++l)
            if (ctx.lenstab.id[static_cast<std::size_t>(l)] == vx.lens[e]) pos = l;
        // The deck's reference pass stops a run whose VOX3D names no lens.
        MARVEX_INVARIANT(pos != 0, "a VOX3D lens is one of the deck's");
        if (pos == 0) continue;
        const int lid = vx.lid[e];
        if (lid < -9999999 || lid > 99999999)
            stoprun(ctx, {" **Error: VOX3D load set id " + fmt_i(lid, 0) + " does not fit the 8-column field of SLOAD*"});
        const std::string stem = std::string(uptoblank(ctx.jobname)) + "_sload_L" + qvox_filenum(pos) + "_c" + qvox_filenum(lid);
        const int bdf = ctx.units.eqnbdf, nod = ctx.units.nodal;
        qvox_open(ctx, bdf, stem + ".bdf");

        const VoxInterp method = vx.interp[e];
        const int cid = vx.cid[e];
        if (diag > kDiagNone) {
            ctx.io.write(ctx.units.screen, "  Begin Qvox load calc on QVOX # =" + qvox_int(d, 8));
            reportlines(ctx, {"", qvox_rule(), "", "  Begin Qvox load calc on 3D Solid",
                              "  QVOX #      =" + qvox_int(d, 4) + " Load ID=" + qvox_int(lid, 8),
                              "  Lens #      =" + qvox_int(pos, 4) + " Lens ID=" + qvox_int(vx.lens[e], 8),
                              "  Interp Typ  =" + qvox_int(codeof(method), 4) + " Cord ID=" + qvox_int(cid, 8),
                              "  nx          =" + qvox_int(v.nx, 4) + " xstart =" + qvox_e(v.s[0]) + " xend   =" + qvox_e(v.e[0]),
                              "  ny          =" + qvox_int(v.ny, 4) + " ystart =" + qvox_e(v.s[1]) + " yend   =" + qvox_e(v.e[1]),
                              "  nz          =" + qvox_int(v.nz, 4) + " zstart =" + qvox_e(v.s[2]) + " zend   =" + qvox_e(v.e[2]),
                              "  Scale factors on  Length =" + qvox_e(vx.xscale[e]) + " QLoad  =" + qvox_e(vx.qscale[e])});
        }
        qvox_readfred(ctx, fname, v);
        ctx.io.close(ctx.units.voxel);
        std::fill(load.begin(), load.end(), 0.0);

        VoxLens lens;
        lens.pos = pos;
        const int s1 = ctx.lenstab.sid1[static_cast<std::size_t>(pos)];
        lens.meshcid = s1 >= 1 && s1 <= ctx.cardcounts.nslot ? ctx.surftab.vcid[static_cast<std::size_t>(s1)] : 0;
        lens.index = &index;
        lens.box.min = g.lensboxmin[static_cast<std::size_t>(pos)];
        lens.box.max = g.lensboxmax[static_cast<std::size_t>(pos)];
        lens.set.nclos3d = ctx.paramcopy.nclos3d;
        lens.set.ncell = {ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz};
        lens.set.diagprt = diag;
        VoxTotals t;
        if (method == VoxInterp::Cell) qvox_cell(ctx, g, lens, cid, v, vx.qscale[e], load, t);
        if (method == VoxInterp::Elem) qvox_elem(ctx, g, elems, lens, cid, v, vx.qscale[e], load, t);

        auto line = [](const std::string& label, double x) { return "  " + label + fmt_e(x, 14, 6, 0, 1); };
        auto iline = [](const std::string& label, std::int64_t n) { return "  " + label + qvox_int(n, 8); };
        reportlines(ctx, {"", qvox_rule(), "", "  Comparison Qmap Absorbed to FEA load",
                          line("Input Load scaled by          =", vx.qscale[e]), line("Total VOX  Input  Load        =", t.pin),
                          line("Total FEA  Output Load        =", t.pfe), line("Total VOX  load lost          =", t.pin - t.pfe),
                          line("FEA load from closest         =", t.pnear), iline("# closest used                =", t.nnear),
                          iline("# voxels with no Q            =", t.nzero), "", qvox_rule(), "", qvox_rule()});

        qvox_open(ctx, nod, stem + ".nod");
        ctx.io.write(nod, "! Marvex: VOX3D Load");
        ctx.io.write(nod, qvox_int(g.ngt, 9) + std::string(8, ' ') + "0" + std::string(12, ' ') + "0.0" + std::string(8, ' ') +
                              "0" + std::string(7, ' ') + fmt_i(1, 2));
        ctx.io.write(nod, "!Cols: 0=Grid, Sload");
        ctx.io.write(nod, "! ");
        ctx.io.write(bdf, "$VOX3D  load for case =" + qvox_int(lid, 6));
        for (std::size_t k = 0; k < ngt; ++k) {
            if (g.gridtab[k][0] != -pos || load[k] == 0.0) continue;
            const std::int32_t gid = g.gridtab[k][1];
            if (gid < -9999999 || gid > 99999999)
                stoprun(ctx, {" **Error: grid id " + fmt_i(gid, 0) + " does not fit the 8-column field of SLOAD*"});
            ctx.io.write(bdf, "SLOAD*  " + std::string(8, ' ') + fmt_i(lid, 8) + std::string(8, ' ') + fmt_i(gid, 8) +
                                  fmt_e(load[k], 16, 6, 0, 1));
            ctx.io.write(nod, fmt_i(gid, 8) + fmt_e(load[k], 13, 5, 0, 1));
        }
        ctx.io.close(bdf);
        ctx.io.close(nod);
    }
}

}  // namespace marvex
