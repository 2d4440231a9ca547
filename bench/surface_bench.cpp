// The surface set-up's search cells on a surface of realistic size: a square mirror of
// 1000 x 1000 grid points in two million triangles. Measures surfarrays (boxes, the cells
// of every entry and element, and the bucketed index) and a point lookup through the index.
#include <benchmark/benchmark.h>

#include <random>

#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"
#include "surface/surfarrays.hpp"

namespace marvex {

namespace {

// Builds a jittered square mesh in memory and times two things on it: building the search cells,
// and looking up points in them. The constructor makes a one-slot model whose grid ids follow the
// node order, row by row, and whose triangles refer to those ids. surfarrays then fills the cell
// index of slot 1 inside g, which must happen before cellelements can be asked for candidates.
// BM_SurfArrays repeats that step on the same Mirror, while BM_CellLookup does it once, ahead of
// its timed loop.
struct Mirror {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    explicit Mirror(int n)
    {
        resetcord(ctx.cordtab);
        ctx.cardcounts.nslot = 1;
        ctx.surftab.id[1] = 1;
        const std::int64_t nodes = static_cast<std::int64_t>(n + 1) * (n + 1);
        creategridarrays(g, nodes, 2 * static_cast<std::int64_t>(n) * n);
        g.ngt = nodes;
        std::mt19937 gen(1);
        std::uniform_real_distribution<double> jitter(-0.2, 0.2);
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                auto k = static_cast<std::size_t>(j * (n + 1) + i);
                // With unit spacing and a shift of at most 0.2, neighbours in a row stay between
                // 0.6 and 1.4 apart in x, so the nodes keep their order.
                double x = i + jitter(gen), y = j + jitter(gen);
                g.gridtab[k] = {1, static_cast<int>(k) + 1, 0, 0, 0};
                g.gridxyz[k] = {x, y, 0, 0, 0, x, y, 0, 0, 0};
            }
        auto id = [&](int i, int j) { return j * (n + 1) + i + 1; };
        elems.reserve(static_cast<std::size_t>(2) * n * n, static_cast<std::size_t>(2) * n * n * 7);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Both triangles share the diagonal and run counterclockwise. With n = 1000 the
                // first square gives 1, 2, 1003 and 1, 1003, 1002.
                for (auto tri : {std::array<int, 3>{id(i, j), id(i + 1, j), id(i + 1, j + 1)},
                                 std::array<int, 3>{id(i, j), id(i + 1, j + 1), id(i, j + 1)}}) {
                    ElemRec r;
                    r.at(1) = 1;
                    r.at(2) = 3;
                    for (int c = 0; c < 3; ++c) r.grid(c + 1) = tri[static_cast<std::size_t>(c)];
                    elems.push_back(r);
                }
            }
    }
};

void BM_SurfArrays(benchmark::State& state)
{
    Mirror m(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        surfarrays(m.ctx, m.elems, m.g);
        benchmark::DoNotOptimize(m.g.cellindex[1].elems.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(m.elems.size()));
}
BENCHMARK(BM_SurfArrays)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CellLookup(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Mirror m(n);
    surfarrays(m.ctx, m.elems, m.g);
    std::mt19937 gen(2);
    std::uniform_real_distribution<double> u(0, n);
    // The points are drawn beforehand, so the timed loop holds no random number generation; it
    // cycles through them.
    std::vector<std::array<double, 2>> pts(4096);
    for (auto& p : pts) p = {u(gen), u(gen)};
    std::size_t q = 0, candidates = 0;
    for (auto _ : state) {
        const auto& p = pts[q++ % pts.size()];
        auto c = cellelements(m.g.cellindex[1], p[0], p[1]);
        candidates += c.size();
        benchmark::DoNotOptimize(c.data());
    }
    // q has counted the lookups, so this is the mean number of elements returned per point.
    state.counters["candidates"] = static_cast<double>(candidates) / static_cast<double>(std::max<std::size_t>(q, 1));
}
BENCHMARK(BM_CellLookup)->Arg(1000);

}  // namespace

}  // namespace marvex
