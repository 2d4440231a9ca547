// The lens temperature polynomial fit on a generated lens of 200,000 grids: 37 Fringe
// Zernike coefficients times zeta^0..3 (148 unknowns), with 1 and with 100 temperature
// cases. Counters: seconds for the basis and normal equations ("basis_s"), the solve
// ("solve_s") and the residual statistics ("resid_s") of each run ("c1_" and "c100_"), and
// the ratio of the 100-case fit to the 1-case fit ("ratio"): the basis is built once per
// lens whatever the number of cases.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "run/runcontext.hpp"
#include "solids/fit3dpoly.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

constexpr std::int64_t kFit3dBenchGrids = 200000;

struct Fit3dBenchLens {
    RunContext ctx;
    GridArrays g;
    std::vector<double> temps;

    explicit Fit3dBenchLens(int ncase)
    {
        ctx.runcontrol.soltype = SolType::Dndt;
        ctx.jobname = "bench";
        ctx.cardcounts.lens = 1;
        ctx.cardcounts.nslot = 2;
        ctx.lenstab.id[1] = 1;
        ctx.lenstab.sid1[1] = 1;
        ctx.lenstab.sid2[1] = 2;
        ctx.surftab.id[1] = 11;
        ctx.surftab.fitflag[1] = 1;
        ctx.fitopts.fittype[1] = 12;  // ZFR: 37 Fringe coefficients
        ctx.fitopts.maxn[1] = 12;
        ctx.fitopts.maxm[1] = 5;
        ctx.fitopts.normrad[1] = 50.0;
        ctx.fitopts.fit3dtype[1] = Fit3dForm::Zpow;
        ctx.fitopts.fit3dzord[1] = 3;
        ctx.fitopts.fit3dzlen[1] = 20.0;
        creategridarrays(g, kFit3dBenchGrids, 1);
        g.ngt = kFit3dBenchGrids;
        // 400 rings of 50 nodes in 10 layers: a golden-angle spiral per layer.
        const std::int64_t perlayer = kFit3dBenchGrids / 10;
        for (std::int64_t e = 0; e < kFit3dBenchGrids; ++e) {
            const std::int64_t k = e / perlayer, i = e % perlayer;
            const double r = 50.0 * std::sqrt((static_cast<double>(i) + 0.5) / static_cast<double>(perlayer));
            const double t = 2.399963229728653 * static_cast<double>(i);
            const double x = r * std::cos(t), y = r * std::sin(t), z = 2.0 * static_cast<double>(k);
            const auto se = static_cast<std::size_t>(e);
            g.gridtab[se] = {-1, static_cast<std::int32_t>(e + 1), 0, 0, 0};
            g.gridxyz[se] = {x, y, z, r, t, x, y, z, r, t};
            g.gridvol[se] = 1.0 + 0.001 * static_cast<double>(i % 7);
        }
        temps.resize(static_cast<std::size_t>(kFit3dBenchGrids) * static_cast<std::size_t>(ncase));
        for (int c = 0; c < ncase; ++c)
            for (std::int64_t e = 0; e < kFit3dBenchGrids; ++e) {
                const auto& p = g.gridxyz[static_cast<std::size_t>(e)];
                temps[static_cast<std::size_t>(c) * static_cast<std::size_t>(kFit3dBenchGrids) + static_cast<std::size_t>(e)] =
                    20.0 + 0.01 * (c + 1) * (p[5] * p[5] + p[6] * p[7]) + 0.1 * std::sin(0.1 * p[5] + c);
            }
    }

    double fit(int ncase, Fit3dTimes& times)
    {
        Fit3dCall call;
        call.grids = &g;
        call.temps = CaseView{temps.data(), 1, kFit3dBenchGrids};
        call.ndt = ncase;
        call.mxz = 100;
        call.times = &times;
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<Fit3dLens> out = fit3dpoly(ctx, call);
        benchmark::DoNotOptimize(out);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_Fit3dPoly(benchmark::State& state)
{
    Fit3dBenchLens one(1), hundred(100);
    for (auto _ : state) {
        Fit3dTimes t1, t100;
        const double s1 = one.fit(1, t1);
        const double s100 = hundred.fit(100, t100);
        state.counters["c1_basis_s"] = t1.basis;
        state.counters["c1_solve_s"] = t1.solve;
        state.counters["c1_resid_s"] = t1.residual;
        state.counters["c1_total_s"] = s1;
        state.counters["c100_basis_s"] = t100.basis;
        state.counters["c100_solve_s"] = t100.solve;
        state.counters["c100_resid_s"] = t100.residual;
        state.counters["c100_total_s"] = s100;
        state.counters["ratio"] = s100 / s1;
    }
}
BENCHMARK(BM_Fit3dPoly)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace marvex
