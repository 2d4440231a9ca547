// The layout fitness on generated data of the size of a real layout search: two surfaces of
// 100,000 (or 10,000) grids, 100 candidate actuators with overlapping bump influence
// functions and their tilts, 20 load cases, layouts choosing 30 actuators (a different one
// for each evaluation). Timed: one fitness evaluation (unbounded, with the slope fraction 0.3),
// and the once-per-search reduction of the grids to the factors. The evaluation should not
// grow with the grid count; the goal is at least 1,000 evaluations a second on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "actuators/acecon.hpp"
#include "actuators/genfitness.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The centres are laid out as 10 rows of 10, so changing this count also means changing the
// divisors in genbench_fill.
constexpr int kGenBenchActs = 100;
constexpr int kGenBenchCases = 20;
constexpr int kGenBenchChoose = 30;

// Holds all that one grid count needs, so that both benchmarks can work on the same data. fitaxes
// is left empty; factors is filled by genbench_run, after the rest.
struct GenBenchRun {
    RunContext ctx;
    GridArrays grids;
    ResultsArray ra;
    CaseTab cases;
    Acecon acecon;
    ActDerived derived;
    std::vector<std::array<double, 3>> fitaxes;
    FitnessFactors factors;
    std::vector<std::vector<int>> layouts;
};

// Fills the run for two surfaces of per grids each. The points form a square lattice over -1 to 1,
// with side the whole part of the root of per: 10,000 gives 100 x 100, while 100,000 gives rows of
// 316 and a last partial row of 144 points at y about 1.006.
void genbench_fill(GenBenchRun& r, std::int64_t per)
{
    // Comes first so that the settings below are not overwritten by the defaults.
    setdefaults(r.ctx);
    r.ctx.solreals.wavelength = 1.0e-3;
    r.ctx.actctl.slopefrac = 0.3;
    r.ctx.cardcounts.nsurf = r.ctx.cardcounts.nslot = 2;
    const std::int64_t ngt = 2 * per;
    r.grids.ngrid = r.grids.ngt = ngt;
    r.grids.gridtab.resize(static_cast<std::size_t>(ngt));
    r.grids.gridwt.resize(static_cast<std::size_t>(ngt));
    r.grids.gridxyz.resize(static_cast<std::size_t>(ngt));
    r.grids.gridnorm.resize(static_cast<std::size_t>(ngt));
    r.ra.ngt = ngt;
    r.ra.ndt = kGenBenchCases;
    r.ra.nat = kGenBenchActs;
    // Held planes: 1-6 and 9.
    r.ra.slot.fill(-1);
    for (int p = 0; p < 6; ++p) r.ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
    r.ra.slot[8] = 6;
    r.ra.stride = 7;
    // Seven values per grid and case: at 100,000 grids per surface this is 28 million doubles,
    // about 224 MB. Values not written below stay zero.
    r.ra.dist.assign(static_cast<std::size_t>(7 * ngt * kGenBenchCases), 0.0);
    r.ra.act.assign(static_cast<std::size_t>(kActValues * ngt * kGenBenchActs), 0.0);
    const int side = static_cast<int>(std::sqrt(static_cast<double>(per)));
    std::vector<double> cx(kGenBenchActs), cy(kGenBenchActs);
    for (int j = 0; j < kGenBenchActs; ++j) {
        // Centres run from -0.9 to 0.9 in steps of 0.2; j = 37 lands at x = 0.5, y = -0.3. The
        // division j / 10 must stay an integer one to pick the row.
        cx[static_cast<std::size_t>(j)] = -0.9 + 1.8 * (j % 10) / 9.0;
        cy[static_cast<std::size_t>(j)] = -0.9 + 1.8 * (j / 10) / 9.0;
    }
    for (int s = 1; s <= 2; ++s) {
        r.grids.slotwt[static_cast<std::size_t>(s)][0] = 4.0;
        for (std::int64_t i = 0; i < per; ++i) {
            // Grid numbers start at 1 and run on through the second surface: with per = 10,000 its
            // first grid is 10,001, stored at index 10,000.
            const std::int64_t e = (s - 1) * per + i + 1;
            const auto ie = static_cast<std::size_t>(e - 1);
            const double x = -1.0 + 2.0 * static_cast<double>(i % side) / (side - 1);
            const double y = -1.0 + 2.0 * static_cast<double>(i / side) / (side - 1);
            r.grids.gridtab[ie] = {s, static_cast<std::int32_t>(e), 0, 0, 0};
            r.grids.gridwt[ie] = {1.0 / static_cast<double>(per), 0.0, 0.0};
            r.grids.gridxyz[ie] = {x, y, 0.0, std::hypot(x, y), std::atan2(y, x) * 57.29577951308232, x, y, 0.0, 0.0, 0.0};
            r.grids.gridnorm[ie] = {0.0, 0.0, 1.0};
            for (int j = 0; j < kGenBenchActs; ++j) {
                const double dx = x - cx[static_cast<std::size_t>(j)], dy = y - cy[static_cast<std::size_t>(j)];
                // At a neighbouring centre, 0.2 away, the bump is still exp(-0.5), about 0.61 of
                // its peak, so influences overlap strongly.
                const double z = 1.0e-3 * std::exp(-(dx * dx + dy * dy) / 0.08);
                // Actuator is the outer index, then grid, then value; the case array below has the
                // same order with a stride of 7.
                double* v = r.ra.act.data() + ((static_cast<std::int64_t>(j) * ngt) + (e - 1)) * kActValues;
                v[2] = s == 1 ? z : 0.7 * z;
                // The tilts are the y derivative of the bump and minus its x derivative. They are
                // computed from v[2], so it must be set first, and the 0.7 of the second surface
                // carries over to them.
                v[3] = -2.0 * dy / 0.08 * v[2];
                v[4] = 2.0 * dx / 0.08 * v[2];
            }
            for (int c = 0; c < kGenBenchCases; ++c) {
                double* v = r.ra.dist.data() + ((static_cast<std::int64_t>(c) * ngt) + (e - 1)) * 7;
                // The phase shifts with c make the cases differ in shape, not just in size. The
                // 0.1 * s term is a constant offset per surface and adds nothing to the tilts.
                v[6] = 1.0e-3 * (std::sin(3.0 * x + c) * std::cos(2.0 * y - 0.5 * c) + 0.1 * s);
                v[3] = 1.0e-3 * 2.0 * std::sin(3.0 * x + c) * std::sin(2.0 * y - 0.5 * c);
                v[4] = 1.0e-3 * 3.0 * std::cos(3.0 * x + c) * std::cos(2.0 * y - 0.5 * c);
            }
        }
    }
    for (int j = 0; j < kGenBenchActs; ++j) r.cases.act.push_back(ActRow{j + 1, srctype::kFea});
    createacecon(r.acecon, 1, 1, kGenBenchActs, kGenBenchCases);
    // The raw engine output is used with a modulo because its sequence is fixed by the standard,
    // so the layouts are the same with every library.
    std::mt19937_64 g(7);
    for (int n = 0; n < 64; ++n) {
        std::vector<int> order(kGenBenchActs), sel(kGenBenchActs, 0);
        for (int j = 0; j < kGenBenchActs; ++j) order[static_cast<std::size_t>(j)] = j;
        for (int k = 0; k < kGenBenchChoose; ++k) {
            // Partial shuffle: the pick comes from the places not yet used, so for k = 2 it lies
            // in 2 to 99. Each layout thus has exactly 30 distinct actuators set to 1.
            const auto pick = static_cast<std::size_t>(k) + static_cast<std::size_t>(g() % static_cast<std::uint64_t>(kGenBenchActs - k));
            std::swap(order[static_cast<std::size_t>(k)], order[pick]);
            sel[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = 1;
        }
        r.layouts.push_back(sel);
    }
}

// Builds a run on first request and keeps it until the program ends, since the benchmark library
// may call a function several times to settle its iteration count. The returned reference stays
// valid because no entry is removed.
GenBenchRun& genbench_run(std::int64_t per)
{
    static std::map<std::int64_t, std::unique_ptr<GenBenchRun>> runs;
    auto& r = runs[per];
    if (!r) {
        r = std::make_unique<GenBenchRun>();
        genbench_fill(*r, per);
        // Needs the filled arrays, so it follows genbench_fill.
        r->factors = fitnessfactors(r->ctx, FitnessInput{r->grids, r->ra, r->cases, r->fitaxes, r->acecon});
    }
    return *r;
}

void BM_LayoutFitnessEvaluation(benchmark::State& state)
{
    // Fetched before the loop, so building the data and factors is not timed.
    GenBenchRun& r = genbench_run(state.range(0));
    FitnessResult out;
    std::size_t n = 0;
    for (auto _ : state) {
        // Cycles through the 64 stored layouts, so consecutive evaluations do not repeat a
        // selection pattern by design of the index.
        boundsearch(r.ctx, r.factors, r.layouts[n++ % r.layouts.size()], 0, r.acecon, r.derived, out);
        benchmark::DoNotOptimize(out.fitness);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LayoutFitnessEvaluation)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LayoutFitnessFactors(benchmark::State& state)
{
    GenBenchRun& r = genbench_run(state.range(0));
    for (auto _ : state) {
        // The result goes to a local, leaving the cached factors used by the evaluation benchmark
        // untouched.
        FitnessFactors f = fitnessfactors(r.ctx, FitnessInput{r.grids, r.ra, r.cases, r.fitaxes, r.acecon});
        benchmark::DoNotOptimize(f.slots.data());
    }
}
BENCHMARK(BM_LayoutFitnessFactors)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace marvex
