// Rigid-body coefficient rows of a spherical surface (form CORR): the six rigid-body rows
// and 74 polynomial rows post-multiplied, at 100,000 and 10,000 grids. The
// structured products make both linear in the grid count: the 100,000-grid time should be
// about ten times the 10,000-grid one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "eqngen/rbcoef.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

RbCoefSlot benchsphere(int grids)
{
    RbCoefSlot in;
    in.slot = 1, in.sid = 1, in.subt = 1;
    in.shape.geomtype = polytype::CONIC;
    in.shape.geomprm[1] = 2000.0;
    const auto n = static_cast<std::size_t>(grids);
    in.x.resize(n), in.y.resize(n), in.z.resize(n), in.thetadeg.resize(n), in.w.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        // a golden-angle spiral over a 300 mm aperture
        const double r = 300.0 * std::sqrt((static_cast<double>(k) + 0.5) / static_cast<double>(n));
        const double t = 2.399963229728653 * static_cast<double>(k);
        in.x[k] = r * std::cos(t), in.y[k] = r * std::sin(t);
        in.z[k] = 2000.0 - std::sqrt(2000.0 * 2000.0 - r * r);
        in.thetadeg[k] = std::fmod(t, 6.283185307179586) * 57.29577951308232;
        in.w[k] = 1.0 / static_cast<double>(n);
    }
    return in;
}

void BM_RbCoefCorr(benchmark::State& state)
{
    const int grids = static_cast<int>(state.range(0));
    const RbCoefRows rows = state.range(1) == 1 ? RbCoefRows::Rigid : RbCoefRows::Poly;
    const int nrow = rows == RbCoefRows::Rigid ? 6 : 74;
    const RbCoefSlot in = benchsphere(grids);
    RunContext ctx;
    ctx.paramcopy.eqncorr = EqnCorr::Corr;
    std::vector<double> p(static_cast<std::size_t>(nrow) * 3 * in.ngrids());
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::sin(0.001 * static_cast<double>(i));
        state.ResumeTiming();
        rbeqncoef(ctx, rows, in, nrow, p.data());
        benchmark::DoNotOptimize(p.data());
    }
}

}  // namespace

BENCHMARK(BM_RbCoefCorr)->Args({100000, 1})->Args({10000, 1})->Args({100000, 2})->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace marvex
