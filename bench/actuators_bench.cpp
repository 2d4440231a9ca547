// The actuator correction of one surface on generated data: N grids of a flat surface,
// 200 smooth actuator influence functions and 100 disturbance cases. Each stage is timed
// on its own: the gather of the values along the correction direction into dense arrays,
// the assembly of H and F, the solve of all cases, the correction of the results array
// and the statistics of the corrected surface. Run at 20,000 and 100,000 grids: the time
// per grid should stay level (linear growth). Pin to one core for the one-core figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "actuators/actmatrix.hpp"
#include "actuators/ludcmp.hpp"
#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/rbres.hpp"
#include "rigidbody/slotranges.hpp"
#include "rigidbody/surfstats.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The stages share one data set, built by actbench_data outside the timed loops and kept until
// another grid count is asked for. The builder fills the grids and results array, then runs the
// gather and the assembly once, so that each later stage can be timed without running the ones
// before it. Gather, assembly and solve write to local objects, while the correction works on the
// shared results array.
constexpr int kActBenchActs = 200, kActBenchCases = 100;

struct ActBenchData {
    GridArrays g;
    ResultsArray ra;
    ActSlotRows rows;
    std::vector<int> used;
    ActGathered gth;
    Eigen::MatrixXd hu, fu, cu;
};

// The returned reference holds only until a call with another size, which clears the cache. At
// 100,000 grids the results array alone takes (18 x 100 + 6 x 200) x 100,000 = 300 million
// doubles, about 2.4 GB, so two sizes are not kept together.
ActBenchData& actbench_data(std::int64_t grids)
{
    static std::map<std::int64_t, std::unique_ptr<ActBenchData>> cache;
    if (auto it = cache.find(grids); it != cache.end()) return *it->second;
    cache.clear();  // one size at a time
    auto& slot = cache[grids];
    auto d = std::make_unique<ActBenchData>();
    creategridarrays(d->g, grids, 1);
    // The root is cut to a whole number, so the last row may be partial: 20,000 grids give side
    // 141, 141 full rows (19,881 grids) and 119 more at y = 0.5.
    const auto side = static_cast<std::int64_t>(std::sqrt(static_cast<double>(grids)));
    for (std::int64_t k = 0; k < grids; ++k) {
        const auto u = static_cast<std::size_t>(k);
        const double x = static_cast<double>(k % side) / static_cast<double>(side) - 0.5;
        const double y = static_cast<double>(k / side) / static_cast<double>(side) - 0.5;
        d->g.gridtab[u] = {1, static_cast<std::int32_t>(k + 1), 0, 0, 0};
        d->g.gridxyz[u] = {x, y, 0, std::hypot(x, y), std::atan2(y, x) * 57.29577951308232, x, y, 0, 0, 0};
        d->g.gridwt[u] = {1.0 / static_cast<double>(grids), 1.0 / static_cast<double>(grids), 0};
        d->g.gridnorm[u] = {0, 0, 1};
        // Entries are grid numbers from 1, whereas the grid arrays are indexed from 0.
        d->rows.entries.push_back(k + 1);
        d->rows.weight.push_back(1.0 / static_cast<double>(grids));
        d->rows.dir.push_back({0.0, 0.0, 1.0});
    }
    d->g.ngt = grids;
    d->g.slotwt[1] = {1.0, 1.0};
    ResultsArray& ra = d->ra;
    ra.ngt = grids;
    ra.ndt = kActBenchCases;
    ra.nat = kActBenchActs;
    ra.stride = kRecordValues;
    // Each value maps to its own position, so the record is stored whole, without packing.
    for (int p = 0; p < kRecordValues; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
    ra.mxx = 18 * grids * ra.ndt + 6 * grids * ra.nat;
    ra.dist.assign(static_cast<std::size_t>(18 * grids * ra.ndt), 0.0);
    ra.act.assign(static_cast<std::size_t>(6 * grids * ra.nat), 0.0);
    for (int j = 1; j <= kActBenchActs; ++j) {
        const double cx = std::cos(0.7 * j) * 0.4, cy = std::sin(1.3 * j) * 0.4;
        for (std::int64_t e = 1; e <= grids; ++e) {
            const auto& p = d->g.gridxyz[static_cast<std::size_t>(e - 1)];
            // The peak is 1 at the actuator's centre and falls to 1/e at a distance of sqrt(1/60),
            // about 0.13. Centres stay within 0.4 of the origin, inside the square. Index 2 is the
            // z value, the one along the direction set in rows.dir.
            sixvalues(ra, true, j, e)[2] = std::exp(-((p[0] - cx) * (p[0] - cx) + (p[1] - cy) * (p[1] - cy)) * 60.0);
        }
        d->used.push_back(j);
    }
    for (int c = 1; c <= kActBenchCases; ++c)
        for (std::int64_t e = 1; e <= grids; ++e) {
            const auto& p = d->g.gridxyz[static_cast<std::size_t>(e - 1)];
            double* r = sixvalues(ra, false, c, e);
            r[2] = 1e-4 * std::sin(c * p[0] + 2.0 * p[1]) + 1e-5 * c * p[0] * p[1];
            // Index 8 is the same component in the second six of the record's 18 values, so both
            // groups start out equal.
            r[8] = r[2];
        }
    actgather(ra, d->rows, d->used, false, d->gth);
    actassemble(d->gth, d->rows.weight, 1.0, 0.0, false, d->hu, d->fu);
    // These are not solved strokes: the negated right-hand side merely has the shape the
    // correction needs, 200 actuators by 100 cases, which spares a solve here.
    d->cu = -d->fu;
    slot = std::move(d);
    return *slot;
}

void BM_ActGather(benchmark::State& state)
{
    ActBenchData& d = actbench_data(state.range(0));
    for (auto _ : state) {
        ActGathered g;
        actgather(d.ra, d.rows, d.used, false, g);
        benchmark::DoNotOptimize(g.ad.data());
    }
}

void BM_ActAssemble(benchmark::State& state)
{
    ActBenchData& d = actbench_data(state.range(0));
    for (auto _ : state) {
        Eigen::MatrixXd h, f;
        actassemble(d.gth, d.rows.weight, 1.0, 0.0, false, h, f);
        benchmark::DoNotOptimize(h.data());
    }
}

void BM_ActSolve(benchmark::State& state)
{
    ActBenchData& d = actbench_data(state.range(0));
    for (auto _ : state) {
        // The factorisation gets fresh copies, so hu and fu are unchanged for the next pass.
        // Copying 60,000 doubles is in the measured time.
        Eigen::MatrixXd h = d.hu, f = -d.fu;
        std::vector<int> indx(kActBenchActs);
        std::vector<double> vv(kActBenchActs);
        int ierr = 0;
        ludcmp(h.data(), kActBenchActs, kActBenchActs, f.data(), kActBenchCases, ierr, indx.data(), vv.data(), LudcmpCall{});
        benchmark::DoNotOptimize(f.data());
    }
}

void BM_ActCorrect(benchmark::State& state)
{
    ActBenchData& d = actbench_data(state.range(0));
    // Nothing refills d.ra between passes, so the second starts from the array the first one left.
    for (auto _ : state) actcorrect(d.ra, d.rows.entries, d.rows.dir, d.used, d.cu);
}

void BM_ActStatistics(benchmark::State& state)
{
    ActBenchData& d = actbench_data(state.range(0));
    RunContext ctx;
    setdefaults(ctx);
    const std::vector<SlotRange> ranges = slotranges(d.g, 1);
    const RbRes rb;
    const std::vector<std::array<double, 3>> axes;
    for (auto _ : state)
        for (int c = 1; c <= kActBenchCases; ++c)
            benchmark::DoNotOptimize(surfstats(ctx, SurfStatsCall{1, c, 2, 1, 1}, d.g, ranges, d.ra, rb, axes));
}

BENCHMARK(BM_ActGather)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ActAssemble)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
// One size is enough, because the system is 200 x 200 with 100 right-hand sides whatever the grid
// count. Placed here, it reuses the 100,000-grid data of the assembly run before it.
BENCHMARK(BM_ActSolve)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ActCorrect)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ActStatistics)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

}  // namespace marvex
