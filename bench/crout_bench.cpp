// The LU decomposition with row deletion behind the actuator correction (croutdecompose,
// with the implicit row scales of ludcmp) on a generated dense matrix of order N, 400 to
// 3,200 actuators: one column at a time (the form below kCroutPanelFrom, on the calling
// thread), and in panels of columns on one thread and on all the cores. The matrix has no
// dominant diagonal, so most steps interchange rows. Both forms give the same factors to the
// bit; "gflops" is 2/3 N^3 operations per second of the decomposition, which stays level as N
// grows where the cost is cubic like the work and the cache keeps up. The machine is shared:
// run with OMP_NUM_THREADS set and repeat for steady figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "common/linsolve.hpp"
#include "common/parallel.hpp"

namespace marvex {

namespace {

struct CroutBenchData {
    std::vector<double> a, vv;
    std::vector<int> kp;
};

const CroutBenchData& croutbench_data(int n)
{
    static std::map<int, CroutBenchData> cache;
    if (auto it = cache.find(n); it != cache.end()) return it->second;
    cache.clear();  // one size at a time
    CroutBenchData& d = cache[n];
    const auto un = static_cast<std::size_t>(n);
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    d.a.resize(un * un);
    for (double& v : d.a) v = u(gen);
    d.vv.assign(un, 0.0);
    for (std::size_t j = 0; j < un; ++j)
        for (std::size_t i = 0; i < un; ++i) d.vv[i] = std::max(d.vv[i], std::fabs(d.a[i + j * un]));
    for (double& v : d.vv) v = 1.0 / v;
    d.kp.resize(un);
    for (int i = 0; i < n; ++i) d.kp[static_cast<std::size_t>(i)] = i;
    return d;
}

void croutbench_run(benchmark::State& state, int panelfrom, std::size_t threads)
{
    const int n = static_cast<int>(state.range(0));
    const CroutBenchData& d = croutbench_data(n);
    setthreads(threads);
    std::vector<double> a, vv;
    std::vector<int> indx(static_cast<std::size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        a = d.a;
        vv = d.vv;
        state.ResumeTiming();
        benchmark::DoNotOptimize(croutdecompose(a.data(), n, d.kp.data(), n, indx.data(), vv.data(), 1e-20, panelfrom));
    }
    state.counters["threads"] = static_cast<double>(rowthreads());
    setthreads(0);
    const double ops = 2.0 / 3.0 * static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(n);
    state.counters["gflops"] = benchmark::Counter(ops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

// One column at a time, on the calling thread.
void BM_CroutByColumns(benchmark::State& state)
{
    croutbench_run(state, INT_MAX, 1);
}

// In panels, on one thread (second argument 1) or on all the cores (0).
void BM_CroutInPanels(benchmark::State& state)
{
    croutbench_run(state, 0, static_cast<std::size_t>(state.range(1)));
}

BENCHMARK(BM_CroutByColumns)->Arg(400)->Arg(800)->Arg(1600)->Arg(3200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CroutInPanels)
    ->ArgsProduct({{400, 800, 1600, 3200}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

}  // namespace marvex
