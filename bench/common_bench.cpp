// Throughput of the shared services on the hot paths: the 8-column field formatter that
// every bulk-data and punch writer calls per value, and the scaled solver behind the fits
// and corrections, beside Eigen's partial-pivot LU on the same matrices.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <random>
#include <string>
#include <vector>

#include "common/linsolve.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Displacements, coordinates and small rotations: both fixed and exponent forms.
std::vector<double> fieldvalues(std::size_t n)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> expo(-12, 6);
    std::vector<double> v(n);
    for (double& x : v) x = mant(rng) * std::pow(10.0, expo(rng));
    return v;
}

void BM_Nfield(benchmark::State& state)
{
    RunContext ctx;
    const std::vector<double> values = fieldvalues(8 * 512);
    std::vector<double> card(8);
    std::string buf;
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); i += 8) {
            std::copy(values.begin() + static_cast<long>(i), values.begin() + static_cast<long>(i + 8), card.begin());
            nfield(ctx, 8, card, buf);
            benchmark::DoNotOptimize(buf.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_Nfield);

// A normal-equation-like system: symmetric positive definite with a spread of scales.
std::vector<double> spdmatrix(int n)
{
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Eigen::MatrixXd g(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) g(i, j) = u(rng);
    Eigen::MatrixXd a = g.transpose() * g + Eigen::MatrixXd::Identity(n, n) * n;
    return std::vector<double>(a.data(), a.data() + static_cast<std::ptrdiff_t>(n) * n);
}

void BM_Solvescaled(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> a0 = spdmatrix(n);
    const std::vector<double> b0(static_cast<std::size_t>(n), 1.0);
    std::vector<double> a, b;
    std::vector<int> indx(static_cast<std::size_t>(n));
    std::vector<double> vv(static_cast<std::size_t>(n));
    int ierr = 0;
    for (auto _ : state) {
        a = a0;
        b = b0;
        solvescaled(a.data(), n, n, b.data(), 1, n, ierr, indx.data(), vv.data());
        benchmark::DoNotOptimize(b.data());
    }
    if (ierr != 0) state.SkipWithError("singular");
}
BENCHMARK(BM_Solvescaled)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_EigenPartialPivLU(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> a0 = spdmatrix(n);
    const Eigen::Map<const Eigen::MatrixXd> amap(a0.data(), n, n);
    const Eigen::VectorXd b = Eigen::VectorXd::Ones(n);
    Eigen::MatrixXd a;
    Eigen::VectorXd x;
    for (auto _ : state) {
        a = amap;
        Eigen::PartialPivLU<Eigen::MatrixXd> lu(a);
        x = lu.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_EigenPartialPivLU)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace marvex
