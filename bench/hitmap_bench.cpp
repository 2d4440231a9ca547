// The hit-map run at the scale of a large lens: the pre-pass of a 512 x 512 map on a lens
// surface of 1,000,000 triangles (every point located once through the slot's face index),
// against the four full sweeps over the element table timed on a sample of points and
// scaled to the whole map; and the evaluation of the lens surface and 19 extra-output
// layers of a 512 x 512 map for 10 and for 100 cases (seconds per case should not grow
// with the number of cases).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "arrays/arrkind.hpp"
#include "arrays/findtria.hpp"
#include "arrays/hitshape.hpp"
#include "arrays/xodata.hpp"
#include "benchfloor.hpp"
#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

constexpr int kHitPix = 512;

// A square lens surface of side x side nodes over [0, 1]^2, each cell split into two
// triangles; slot 1.
struct HitBenchLens {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    explicit HitBenchLens(int side)
    {
        setdefaults(ctx);
        ctx.outopts.diagprt = 0;
        ctx.cellgrid = {20, 20, 1};
        ctx.cardcounts.nslot = 1;
        ctx.surftab.id[1] = 1;
        const auto ngt = static_cast<std::int64_t>(side) * side;
        const std::int64_t nel = 2 * static_cast<std::int64_t>(side - 1) * (side - 1);
        creategridarrays(g, ngt, nel);
        g.ngt = ngt;
        const double h = 1.0 / (side - 1);
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                const auto k = static_cast<std::size_t>(i) + static_cast<std::size_t>(side) * static_cast<std::size_t>(j);
                g.gridtab[k] = {1, static_cast<int>(k) + 1, 0, 0, 0};
                g.gridxyz[k] = {i * h, j * h, 0, 0, 0, i * h, j * h, 0, 0, 0};
                g.gridwt[k] = {1.0 / static_cast<double>(ngt), 1.0, 0.0};
            }
        elems.reserve(static_cast<std::size_t>(nel), static_cast<std::size_t>(nel) * 7);
        std::size_t e = 0;
        for (int j = 0; j + 1 < side; ++j)
            for (int i = 0; i + 1 < side; ++i) {
                const int a = 1 + i + side * j, b = a + 1, c = a + side + 1, d = a + side;
                const std::array<int, 2> cell{std::min(20, 1 + static_cast<int>(20.0 * i / (side - 1))),
                                              std::min(20, 1 + static_cast<int>(20.0 * j / (side - 1)))};
                for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
                    ElemRec r;
                    r.at(1) = 1, r.at(2) = 3, r.at(3) = static_cast<int>(e) + 1;
                    r.grid(1) = t[0], r.grid(2) = t[1], r.grid(3) = t[2];
                    elems.push_back(r);
                    g.elemcell[e++] = {cell[0], cell[1], 1};
                }
            }
        g.surfboxmin[1] = {0.0, 0.0, 0.0};
        g.surfboxmax[1] = {1.0, 1.0, 0.0};
    }
};

ArrPlaced hitbench_points()
{
    ArrPlaced p;
    p.def.slot = 1, p.def.nx = kHitPix, p.def.ny = kHitPix;
    p.pts.resize(static_cast<std::size_t>(kHitPix) * kHitPix);
    for (int r = 0; r < kHitPix; ++r)
        for (int c = 0; c < kHitPix; ++c) {
            ArrPt& q = p.pts[static_cast<std::size_t>(r) * kHitPix + static_cast<std::size_t>(c)];
            q.xr = q.xv = 0.001 + 0.998 * c / (kHitPix - 1);
            q.yr = q.yv = 0.999 - 0.998 * r / (kHitPix - 1);
        }
    return p;
}

void BM_HitMapPrepass(benchmark::State& state)
{
    static HitBenchLens lens(708);  // 707 x 707 x 2 = 999,698 triangles
    const ArrPlaced placed = hitbench_points();
    double indexed = 0.0, build = 0.0;
    for (auto _ : state) {
        const double t0 = benchfloor::cpuseconds();
        const TriaSearch ts = findtriaindex(lens.ctx, lens.g, lens.elems, 1);
        const double t1 = benchfloor::cpuseconds();
        ShpTab tab = shppass(lens.ctx, ts, placed, 0);
        build = t1 - t0;
        indexed = benchfloor::cpuseconds() - t1;
        benchmark::DoNotOptimize(tab.mask.data());
        // The four full sweeps on a sample of points spread over the map.
        const int sample = 12;
        const double s0 = benchfloor::cpuseconds();
        for (int k = 0; k < sample; ++k) {
            const ArrPt& q = placed.pts[(static_cast<std::size_t>(k) * 21911) % placed.pts.size()];
            benchmark::DoNotOptimize(findtriascan(ts, q.xr, q.yr));
        }
        const double scan = (benchfloor::cpuseconds() - s0) / sample * static_cast<double>(placed.pts.size());
        state.counters["index_build_s"] = build;
        state.counters["prepass_s"] = indexed;
        state.counters["full_sweeps_s"] = scan;
        state.counters["speedup"] = scan / (build + indexed);
    }
}
BENCHMARK(BM_HitMapPrepass)->Unit(benchmark::kSecond)->Iterations(1);

void BM_HitMapEvaluation(benchmark::State& state)
{
    const int ncase = static_cast<int>(state.range(0));
    static HitBenchLens lens(50);  // 2,500 entrance nodes
    lens.ctx.runcontrol.soltype = SolType::Dndt;
    lens.ctx.solreals.wavelength = 5e-4;
    const ArrPlaced placed = hitbench_points();
    const ShpTab tab = shppass(lens.ctx, findtriaindex(lens.ctx, lens.g, lens.elems, 1), placed, 0);
    ResultsArray ra;
    createresults(lens.ctx, ra, lens.g.ngt, ncase, 0, resultplanes(lens.ctx), 0);
    for (std::int64_t c = 1; c <= ncase; ++c)
        for (std::int64_t e = 1; e <= lens.g.ngt; ++e) ra.at(ra.row(lens.ctx, RowGroup::DistSecond, c, e, 3)) = 1e-5 * static_cast<double>(e + c);
    // The rows of 19 layers, in the integrators' order: grid entry, layer, case.
    lens.ctx.cardcounts.lens = 1;
    lens.ctx.lenstab.sid1[1] = 1;
    lens.ctx.lenstab.xo[1] = kMaxXoLayers;
    lens.ctx.lenstab.pathnodes[1] = static_cast<int>(lens.g.ngt);
    XoTable xo = xoload(lens.ctx, ncase);
    const std::size_t rows = static_cast<std::size_t>(lens.g.ngt) * kMaxXoLayers * static_cast<std::size_t>(ncase);
    xoreserve(xo.keys, rows);
    xo.values.reserve(rows);
    for (int e = 1; e <= lens.g.ngt; ++e)
        for (int l = 1; l <= kMaxXoLayers; ++l)
            for (int c = 1; c <= ncase; ++c) {
                xoappend(xo.keys, XoKey{1, e, l, c});
                xo.values.push_back({1e-6 * (e + l + c), 0.0});
            }
    xo.nrows = static_cast<std::int64_t>(rows);
    ArrPassValues v;
    for (auto _ : state) {
        const double t0 = benchfloor::cpuseconds();
        for (int c = 1; c <= ncase; ++c)
            for (int l = 0; l <= kMaxXoLayers; ++l) {
                ShpEvalIn in;
                in.kind = datakind::kOpd, in.fmt = arrfmt::kGrdint, in.lc = c, in.layer = l, in.lens = 1;
                in.results = &ra, in.xo = &xo;
                shpeval(lens.ctx, tab, placed, in, v);
                benchmark::DoNotOptimize(v.vout.data());
            }
        state.counters["cpu_s_per_case"] = (benchfloor::cpuseconds() - t0) / ncase;
    }
}
BENCHMARK(BM_HitMapEvaluation)->Arg(10)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace marvex
