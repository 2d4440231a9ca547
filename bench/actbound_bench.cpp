// The bounded search of one load case on generated data: n actuators with overlapping
// Gaussian influence functions over a strip of 2,000 points (badly conditioned normal
// matrix), half the unbounded strokes outside their bounds, and 20 constraint rows. Each
// method is timed per case: the clamp (bounds only), the ADS and the DOT driver (bounds and
// rows, with the surface's change of variables made once, as the correction run does), and
// that change of variables on its own. Run at 50 and 200 actuators for the ratio between
// the sizes; pin to one core for the one-core figure (goal: a 200-actuator case within 2 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <Eigen/Dense>

#include "actuators/actclamp.hpp"
#include "actuators/adsbound.hpp"
#include "actuators/dotdrive.hpp"
#include "common/channels.hpp"
#include "records/rec_cases.hpp"

namespace marvex {

namespace {

constexpr int kActbndRows = 20;

struct ActbndCase {
    int n = 0;
    std::vector<double> q, b, start, bounds, bmat, values;
    std::vector<int> sel, ids;
    double c0 = 0.0;
    OptVarMap map;
    OptPrm settings;

    BoundedCall call(std::vector<double>& x)
    {
        BoundedCall c;
        c.prob = BoundedProblem{n, n, bounds.data(), q.data(), b.data(), start.data(), sel.data(), c0, 1.0};
        c.x = x.data();
        c.rows = BoundedRows{kActbndRows, n + 1, bmat.data(), kActbndRows, ids.data(), values.data(), 1};
        c.map = &map;
        return c;
    }
};

ActbndCase actbnd_case(int n)
{
    const int npt = 2000;
    Eigen::MatrixXd phi(npt, n);
    Eigen::VectorXd target(npt);
    for (int i = 0; i < npt; ++i) {
        const double t = i / (npt - 1.0);
        for (int j = 0; j < n; ++j) {
            const double d = (t - (j + 0.5) / n) * n / 1.5;
            phi(i, j) = std::exp(-d * d);
        }
        target(i) = std::sin(7.0 * t) + 0.3 * std::cos(31.0 * t);
    }
    ActbndCase c;
    c.n = n;
    const Eigen::MatrixXd q = phi.transpose() * phi;
    const Eigen::VectorXd b = phi.transpose() * target;
    const Eigen::VectorXd u = q.ldlt().solve(b);
    c.q.assign(q.data(), q.data() + static_cast<std::ptrdiff_t>(n) * n);
    c.b.assign(b.data(), b.data() + n);
    c.start.assign(u.data(), u.data() + n);
    c.c0 = target.squaredNorm();
    c.sel.assign(static_cast<std::size_t>(n), 1);
    c.bounds.resize(static_cast<std::size_t>(2 * n));
    for (int j = 0; j < n; ++j) {
        const double half = j % 2 == 0 ? 0.5 * std::fabs(u(j)) : 2.0 * std::fabs(u(j)) + 0.1;
        c.bounds[static_cast<std::size_t>(j)] = -half;
        c.bounds[static_cast<std::size_t>(n + j)] = half;
    }
    c.bmat.assign(static_cast<std::size_t>(kActbndRows) * static_cast<std::size_t>(n + 1), 0.0);
    for (int r = 0; r < kActbndRows; ++r) {
        // Row r: the mean stroke of a block of actuators, at most a fraction of its bound.
        double sum = 0.0;
        for (int j = r; j < n; j += kActbndRows) {
            c.bmat[static_cast<std::size_t>(r + j * kActbndRows)] = 1.0;
            sum += std::fabs(u(j));
        }
        c.bmat[static_cast<std::size_t>(r + n * kActbndRows)] = -0.2 * sum;
    }
    c.ids.resize(kActbndRows);
    for (int r = 0; r < kActbndRows; ++r) c.ids[static_cast<std::size_t>(r)] = r + 1;
    c.values.assign(kActbndRows, 0.0);
    const int ints[6] = {0, 3, 2, 0, 100, 20};
    for (int k = 1; k <= 6; ++k) c.settings.ivalue[static_cast<std::size_t>(k)] = ints[k - 1];
    c.settings.rvalue[7] = 1e-5;
    c.settings.rvalue[8] = 1e-5;
    c.settings.rvalue[9] = 1e-6;
    c.settings.rvalue[10] = 2e-6;
    std::vector<double> x(static_cast<std::size_t>(n));
    c.map = boundedvarmap(c.call(x).prob);
    return c;
}

void BM_ActboundClamp(benchmark::State& state)
{
    ActbndCase c = actbnd_case(static_cast<int>(state.range(0)));
    ChannelTable io;
    std::vector<double> x(static_cast<std::size_t>(c.n));
    for (auto _ : state) {
        int status = 0;
        actclamp(c.n, c.n, c.bounds.data(), c.q.data(), c.b.data(), c.start.data(), x.data(), c.sel.data(), io, 31, status, 0);
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_ActboundAds(benchmark::State& state)
{
    ActbndCase c = actbnd_case(static_cast<int>(state.range(0)));
    std::vector<double> x(static_cast<std::size_t>(c.n));
    for (auto _ : state) {
        double rms = 0.0;
        const OptKitEnd end = adsbound(c.call(x), c.settings, rms);
        if (end != OptKitEnd::Converged) state.SkipWithError("the ADS search did not converge");
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_ActboundDot(benchmark::State& state)
{
    ActbndCase c = actbnd_case(static_cast<int>(state.range(0)));
    std::vector<double> x(static_cast<std::size_t>(c.n));
    for (auto _ : state) {
        const OptKitEnd end = dotdrive(c.call(x), c.settings);
        if (end != OptKitEnd::Converged) state.SkipWithError("the DOT search did not converge");
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_ActboundVarMap(benchmark::State& state)
{
    ActbndCase c = actbnd_case(static_cast<int>(state.range(0)));
    std::vector<double> x(static_cast<std::size_t>(c.n));
    for (auto _ : state) {
        OptVarMap m = boundedvarmap(c.call(x).prob);
        benchmark::DoNotOptimize(m.tox.data());
    }
}

}  // namespace

BENCHMARK(BM_ActboundClamp)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActboundAds)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActboundDot)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActboundVarMap)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace marvex
