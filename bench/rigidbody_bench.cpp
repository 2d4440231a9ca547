// Rigid-body fit and subtraction at production size: 1,000,000 node entries of one slot (a
// sphere cap) with 4 and with 100 cases in a results array. Alongside, in the same run and
// on the same array, one plain pass reading block 1 of every record, the floor that any
// phase walking the results array pays; the ratio of the two is the cost of the fit
// itself. The 100-case array holds only the planes the two routines touch (block 1 and the
// fit value, 7 of 18: 5.6 GB), so that it fits beside other work on the machine; only one
// array is held at a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "fitviews/resultsview.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kRigidbodyNodes = 1000000;

struct RigidbodyRun {
    std::int64_t cases = 0;
    RunContext ctx;
    GridArrays g;
    ResultsArray ra;
    RbRes rb;
};

RigidbodyRun& rigidbody_run(std::int64_t ncases)
{
    static std::unique_ptr<RigidbodyRun> held;
    if (held && held->cases == ncases) return *held;
    held.reset();
    held = std::make_unique<RigidbodyRun>();
    RigidbodyRun& r = *held;
    r.cases = ncases;
    setdefaults(r.ctx);
    r.ctx.fitopts.rbsub[1] = 1;
    r.ctx.outopts.diagprt = 0;  // no progress lines in the timed loop
    creategridarrays(r.g, kRigidbodyNodes, 1);
    r.g.ngt = kRigidbodyNodes;
    const double w = 1.0 / static_cast<double>(kRigidbodyNodes);
    for (std::int64_t e = 0; e < kRigidbodyNodes; ++e) {
        const auto ie = static_cast<std::size_t>(e);
        const double rad = 150.0 * std::sqrt((static_cast<double>(e) + 0.5) / kRigidbodyNodes);
        const double t = 2.399963229728653 * static_cast<double>(e);
        const double x = rad * std::cos(t), y = rad * std::sin(t), z = rad * rad / 2000.0;
        r.g.gridtab[ie] = {1, static_cast<int>(e + 1), 0, 0, 0};
        r.g.gridxyz[ie] = {x, y, z, rad, t * 57.29577951308232, x, y, z, rad, 0.0};
        r.g.gridwt[ie] = {w, w, 0.0};
        r.g.gridnorm[ie] = {-x / 2000.0, -y / 2000.0, 1.0};
    }
    std::array<bool, kRecordValues> planes{};
    const int nplanes = ncases > 4 ? 6 : 12;
    for (int p = 0; p < nplanes; ++p) planes[static_cast<std::size_t>(p)] = true;
    planes[8] = true;  // value 9, the fit value the subtraction updates
    createresults(r.ctx, r.ra, kRigidbodyNodes, ncases, 0, planes, 0);
    return r;
}

void fill(RigidbodyRun& r)
{
    for (std::int64_t c = 1; c <= r.cases; ++c)
        for (std::int64_t e = 1; e <= kRigidbodyNodes; ++e) {
            double* u = sixvalues(r.ra, false, c, e);
            const auto& p = r.g.gridxyz[static_cast<std::size_t>(e - 1)];
            u[0] = 1e-3 + 1e-5 * p[2];
            u[1] = -2e-3 - 1e-5 * p[0];
            u[2] = 3e-3 + 1e-5 * p[1] + 1e-7 * p[3] * p[3];
            u[3] = 1e-5;
        }
}

void BM_RigidBodyFitAndSubtract(benchmark::State& state)
{
    RigidbodyRun& r = rigidbody_run(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        fill(r);
        state.ResumeTiming();
        rbfit(r.ctx, RbMode::Dist, 1, r.g, r.ra, 0, r.rb);
        rbsubtract(r.ctx, RbMode::Dist, 1, r.g, r.ra, r.rb, {});
        benchmark::DoNotOptimize(r.rb.dist.v.data());
    }
    state.SetItemsProcessed(state.iterations() * kRigidbodyNodes * r.cases);
}

void BM_ResultsArrayPass(benchmark::State& state)
{
    RigidbodyRun& r = rigidbody_run(state.range(0));
    for (auto _ : state) {
        double sum = 0.0;
        for (std::int64_t c = 1; c <= r.cases; ++c)
            for (std::int64_t e = 1; e <= kRigidbodyNodes; ++e) {
                const double* u = sixvalues(r.ra, false, c, e);
                sum += u[0] + u[1] + u[2] + u[3] + u[4] + u[5];
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRigidbodyNodes * r.cases);
}

// Each size's fit and its reading pass run one after the other on the same array.
BENCHMARK(BM_RigidBodyFitAndSubtract)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsArrayPass)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RigidBodyFitAndSubtract)->Arg(100)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_ResultsArrayPass)->Arg(100)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

}  // namespace marvex
