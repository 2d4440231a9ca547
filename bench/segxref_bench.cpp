// The segment cross-reference of the surface set-up (buildsegxref) for a segmented mirror
// of 60 to 960 segments of 961 grids each: the parent's entries (the union of its
// segments) and each segment's own, so 2 x 961 entries per segment. The set-up must grow
// linearly with the entries: "per_entry" (seconds per entry) stays level from 60 to 960 segments (a walk
// over every segment for every parent entry grows with the segments instead).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "driver/surfsetup.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr int kSegxrefGrids = 961;  // grids per segment (31 x 31)

struct SegxrefBenchData {
    RunContext ctx;
    GridArrays g;
};

SegxrefBenchData& segxrefbench_data(int segments)
{
    static std::map<int, std::unique_ptr<SegxrefBenchData>> cache;
    if (auto it = cache.find(segments); it != cache.end()) return *it->second;
    cache.clear();  // one size at a time
    auto d = std::make_unique<SegxrefBenchData>();
    CardCounts& cc = d->ctx.cardcounts;
    cc.nsurf = 1;
    cc.nseg = segments;
    cc.nslot = 1 + segments;
    for (int m = 1; m <= segments; ++m) d->ctx.segtab.parent[static_cast<std::size_t>(m)] = 1;
    const std::int64_t per = kSegxrefGrids, n = 2 * per * segments;
    creategridarrays(d->g, n, 1);
    d->g.ngt = n;
    std::size_t i = 0;
    for (int m = 1; m <= segments; ++m)
        for (int k = 1; k <= kSegxrefGrids; ++k) d->g.gridtab[i++] = {1, 1000 * m + k, 0, 0, 0};
    for (int m = 1; m <= segments; ++m)
        for (int k = 1; k <= kSegxrefGrids; ++k) d->g.gridtab[i++] = {1 + m, 1000 * m + k, 0, 0, 0};
    auto& slot = cache[segments];
    slot = std::move(d);
    return *slot;
}

void BM_SegmentCrossReference(benchmark::State& state)
{
    SegxrefBenchData& d = segxrefbench_data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        buildsegxref(d.ctx, d.g);
        benchmark::DoNotOptimize(d.g.segxref.data());
    }
    state.counters["entries"] = static_cast<double>(d.g.ngt);
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(d.g.ngt),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SegmentCrossReference)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Arg(480)
    ->Arg(960)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace marvex
