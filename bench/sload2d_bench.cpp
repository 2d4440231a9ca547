// Flux-map sampling at the scale of an optics program's detector: a 1,000 x 1,000 map over
// a surface of 200,704 quadrilateral faces, a quarter of the samples beside the surface.
// The whole map is sampled through the surface's face index; the ordered scan over every
// face (what each sample would cost without the index) is timed on the 100 x 100 corner
// of the map at its first row and column, and compared with the index on the same corner.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "benchfloor.hpp"
#include "eqngen/qmapgridload.hpp"
#include "records/modelrecords.hpp"
#include "run/runcontext.hpp"
#include "surface/faceindex.hpp"

namespace marvex {
namespace {

constexpr int kSloadSide = 448;   // 448 x 448 quads = 200,704 faces over [0, 100]^2
constexpr int kSloadMap = 1000;   // map columns and rows
constexpr int kSloadCorner = 100;

struct SloadSurface {
    std::vector<std::array<double, 2>> pos;
    ElemTable elems;
    std::vector<std::array<std::int32_t, 3>> ecell;
    std::vector<std::array<double, 3>> wt;
    std::vector<std::array<std::int32_t, 5>> gridtab;
    CellBox cells{0.0, 100.0, 0.0, 100.0, 20, 20};
    std::vector<double> map;
};

const SloadSurface& sloadsurface()
{
    static const SloadSurface s = [] {
        SloadSurface m;
        const int n = kSloadSide + 1;
        const double h = 100.0 / kSloadSide;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                double x = i * h + 0.15 * h * std::sin(0.37 * j), y = j * h + 0.15 * h * std::cos(0.41 * i);
                if (i == 0 || i == kSloadSide) x = i * h;
                if (j == 0 || j == kSloadSide) y = j * h;
                m.pos.push_back({x, y});
                m.gridtab.push_back({1, 1 + i + n * j, 0, 0, 0});
            }
        m.wt.assign(m.pos.size(), {1.0, 1.0, 0.0});
        int eid = 1;
        for (int j = 0; j < kSloadSide; ++j)
            for (int i = 0; i < kSloadSide; ++i) {
                ElemRec r;
                r.at(1) = 1;
                r.at(2) = 4;
                r.at(3) = eid++;
                r.grid(1) = 1 + i + n * j;
                r.grid(2) = 2 + i + n * j;
                r.grid(3) = 2 + i + n * (j + 1);
                r.grid(4) = 1 + i + n * (j + 1);
                m.elems.push_back(r);
                FaceSearchState st;
                pointcell(m.cells, (i + 0.5) * h, (j + 0.5) * h, st);
                m.ecell.push_back({st.ix, st.iy, 1});
            }
        m.map.resize(static_cast<std::size_t>(kSloadMap) * kSloadMap);
        for (int i = 0; i < kSloadMap; ++i)
            for (int j = 0; j < kSloadMap; ++j)
                m.map[static_cast<std::size_t>(i) * kSloadMap + static_cast<std::size_t>(j)] =
                    1.0 + 0.5 * std::sin(0.01 * i) * std::cos(0.013 * j);
        return m;
    }();
    return s;
}

// The map: 1,000 columns over x in [0, 400/3] (the last 250 beside the surface), 1,000
// rows over y in [0, 100], samples at the pixel centres.
QmapSamples sloadsamples(const SloadSurface& s, std::int64_t n)
{
    QmapSamples q;
    q.nx = n, q.ny = n;
    q.dx = (400.0 / 3.0) / kSloadMap;
    q.dy = 100.0 / kSloadMap;
    q.x0 = q.dx / 2.0, q.y0 = q.dy / 2.0;
    q.v = s.map;
    return q;
}

// Counters: CPU seconds of sampling the whole map (and the samples that missed); CPU
// seconds of the 100 x 100 corner through the index and through the scan, and their ratio.
void BM_Sload2dSampling(benchmark::State& state)
{
    const SloadSurface& s = sloadsurface();
    RunContext ctx;
    double whole = 0.0, cindex = 0.0, cscan = 0.0;
    std::int64_t misses = 0, runs = 0;
    for (auto _ : state) {
        FaceIndex ix = buildfaceindex(1, false, s.elems, s.ecell, s.pos, s.wt, s.cells);
        QmapSurface surf;
        surf.slot = 1;
        surf.faces = &ix;
        surf.gridtab = s.gridtab;
        std::vector<double> load(s.pos.size(), 0.0);
        QmapTotals tot;
        double t0 = benchfloor::cpuseconds();
        qmapgridload(ctx, surf, sloadsamples(s, kSloadMap), kQmapFlat, 1.0, load, tot);
        whole += benchfloor::cpuseconds() - t0;
        misses = tot.nmiss;
        benchmark::DoNotOptimize(load.data());

        // The corner, sample by sample, through the index and through the ordered scan.
        const QmapSamples q = sloadsamples(s, kSloadMap);
        std::int64_t found[2] = {0, 0};
        for (int way = 0; way < 2; ++way) {
            FaceSearchState st;
            t0 = benchfloor::cpuseconds();
            for (int i = 0; i < kSloadCorner; ++i)
                for (int j = 0; j < kSloadCorner; ++j) {
                    const double x = q.x0 + j * q.dx, y = q.y0 + i * q.dy;
                    const FaceHit h = way == 0 ? facelocate(ix, x, y, st) : facelocatescan(ix, x, y, st);
                    found[way] += h.elem >= 0 ? h.elem : 0;
                }
            (way == 0 ? cindex : cscan) += benchfloor::cpuseconds() - t0;
        }
        if (found[0] != found[1]) state.SkipWithError("the index and the scan chose different faces");
        ++runs;
    }
    const double r = static_cast<double>(runs);
    state.counters["whole_map_s"] = whole / r;
    state.counters["missed"] = static_cast<double>(misses);
    state.counters["corner_index_s"] = cindex / r;
    state.counters["corner_scan_s"] = cscan / r;
    state.counters["scan_over_index"] = cscan / cindex;
}
BENCHMARK(BM_Sload2dSampling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace marvex
