// The nonlinear surface path at production size: one slot of 200,000 node entries on a
// sphere cap with 4 cases. The deformed-position correction (two shape evaluations per
// entry and case), the rigid-body solution at the deformed positions, and the polynomial
// fit (basis, normal equations and residual rebuilt for every case, 37 Fringe Zernike
// terms) are timed on their own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "cases/resultsarray.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "poly/nlpolyfit.hpp"
#include "rigidbody/defpos.hpp"
#include "rigidbody/rbtilt.hpp"
#include "fitviews/resultsview.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kNonlinearNodes = 200000;
constexpr std::int64_t kNonlinearCases = 4;
constexpr double kR = 1000.0, kRadius = 100.0;

// State shared by the three benchmarks. ra is the working copy of the displacements, while fresh
// keeps them as they were before any correction.
struct Cap {
    RunContext ctx;
    GridArrays g;
    ResultsArray ra, fresh;
    RbRes rb;
    DefXyz dxyz;
    NlFitSlot slot;
    NlFitCall call;
};

// Builds the cap once and returns the same object afterwards, so what one benchmark leaves in it
// is what the next one starts from.
Cap& cap()
{
    static std::unique_ptr<Cap> held;
    if (held) return *held;
    held = std::make_unique<Cap>();
    Cap& c = *held;
    setdefaults(c.ctx);
    c.ctx.cardcounts.nslot = 1;
    c.ctx.runcontrol.radcor = 1;
    c.ctx.surftab.id[1] = 1;
    c.ctx.surftab.geomtype[1] = 1;
    c.ctx.surftab.geomprm[1][1] = kR;
    c.ctx.fitopts.rbsub[1] = 1;
    creategridarrays(c.g, kNonlinearNodes, 1);
    c.g.ngt = kNonlinearNodes;
    const double golden = 2.399963229728653;
    for (std::int64_t j = 0; j < kNonlinearNodes; ++j) {
        const auto sj = static_cast<std::size_t>(j);
        // The half-step offset keeps the first node off the centre and the last inside the rim: r
        // runs from about 0.16 to just under 100, with equal area per node.
        const double r = kRadius * std::sqrt((j + 0.5) / kNonlinearNodes), th = j * golden;
        // The height is the sag of the sphere above its vertex. At r = 100 it is 1000 -
        // sqrt(990,000), about 5.01; the root needs r to stay below kR.
        const double x = r * std::cos(th), y = r * std::sin(th), z = kR - std::sqrt(kR * kR - r * r);
        c.g.gridtab[sj] = {1, static_cast<int>(j + 1), 0, 0, 0};
        // The same position is entered twice, so both coordinate sets of an entry start out equal.
        c.g.gridxyz[sj] = {x, y, z, r, th, x, y, z, r, th};
        c.g.gridwt[sj] = {1.0 / kNonlinearNodes, 1.0 / kNonlinearNodes, 0.0};
    }
    std::array<bool, kRecordValues> planes{};
    for (int p = 0; p < 12; ++p) planes[static_cast<std::size_t>(p)] = true;
    createresults(c.ctx, c.ra, kNonlinearNodes, kNonlinearCases, 0, planes, 0);
    for (std::int64_t lc = 1; lc <= kNonlinearCases; ++lc)
        for (std::int64_t e = 1; e <= kNonlinearNodes; ++e) {
            const auto& p = c.g.gridxyz[static_cast<std::size_t>(e - 1)];
            double* u = sixvalues(c.ra, false, lc, e);
            // The in-plane motion is a stretch that grows with the case, 0.4 at x = 100 in case 4.
            // The third value is a bowl reaching 1e-4 at the rim, the same in every case.
            u[0] = 1e-3 * lc * p[0], u[1] = 1e-3 * lc * p[1], u[2] = 1e-4 * p[3] * p[3] / 1e4;
        }
    // The copy must be taken before defpos() runs below, because the correction works on ra.
    c.fresh = c.ra;
    c.rb.dist.create(1, kNonlinearCases);
    c.dxyz.create(kNonlinearNodes, kNonlinearCases);
    c.slot.input.slot = 1;
    c.slot.input.sid = 1;
    c.slot.input.family = FitFamily{12, kRadius, 0.0, 0.0, false};
    c.slot.input.a = 12, c.slot.input.b = 5;
    // Entries count from 1, so this range covers the whole slot.
    c.slot.first = 1, c.slot.count = kNonlinearNodes;
    c.call.settings.mxz = 100;
    // Filling the deformed positions here lets the rigid-body and fit benchmarks run on their own,
    // without the correction benchmark before them.
    defpos(c.ctx, RadcorStage::DistBefore, 1, 1, c.g, c.ra, c.rb, c.dxyz);
    return c;
}

void BM_NonlinearDefpos(benchmark::State& state)
{
    Cap& c = cap();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass has to start from the uncorrected displacements, or corrections would be
        // applied on top of one another. The copy is made with the clock paused.
        c.ra.dist = c.fresh.dist;
        state.ResumeTiming();
        defpos(c.ctx, RadcorStage::DistBefore, 1, 1, c.g, c.ra, c.rb, c.dxyz);
        benchmark::DoNotOptimize(c.dxyz.v.data());
    }
}

void BM_NonlinearRbtilt(benchmark::State& state)
{
    Cap& c = cap();
    for (auto _ : state) {
        // The deformed positions are taken as they stand, so this time excludes the correction.
        rbtilt(c.ctx, 1, c.g, c.ra, c.dxyz, c.rb);
        benchmark::DoNotOptimize(c.rb.dist.v.data());
    }
}

void BM_NonlinearFit(benchmark::State& state)
{
    Cap& c = cap();
    for (auto _ : state) {
        // The one-slot list is built anew in every pass, which is trivial next to a fit over
        // 200,000 entries and 4 cases.
        NlFitOutcome out = nlpolyfit(c.ctx, c.call, {c.slot}, c.g, c.ra, c.dxyz);
        benchmark::DoNotOptimize(out.results.data());
    }
}

}  // namespace

BENCHMARK(BM_NonlinearDefpos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonlinearRbtilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonlinearFit)->Unit(benchmark::kMillisecond);

}  // namespace marvex
