// Polynomial basis evaluation at the scale of a fit: every term at every point of a
// million-point surface, with first derivatives, as the fitters' design matrices and the
// grid outputs evaluate them. Reported per point and term.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "run/runcontext.hpp"
#include "shapes/polybasis.hpp"
#include "shapes/termtab.hpp"

namespace marvex {
namespace {

constexpr int kPoints = 1000000;

struct Points {
    std::vector<double> x, y;
};

const Points& diskpoints()
{
    static const Points pts = [] {
        Points p;
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        p.x.resize(kPoints);
        p.y.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            double r = 25.0 * std::sqrt(u(rng)), t = 2.0 * M_PI * u(rng);
            p.x[static_cast<std::size_t>(i)] = r * std::cos(t);
            p.y[static_cast<std::size_t>(i)] = r * std::sin(t);
        }
        return p;
    }();
    return pts;
}

// The (n, m, cosine-or-sine) functions of a term table, one per fitted coefficient.
struct Column {
    int n, m;
    double a, b;
};

std::vector<Column> columns(int t, int a, int b)
{
    RunContext ctx;
    TermTab tab;
    maketermtab(ctx, {.mxz = 1000, .a = a, .b = b, .t = t}, tab);
    std::vector<Column> cols;
    for (int i = 0; i < tab.nzc; ++i) {
        const TermRow& row = tab.rows[static_cast<std::size_t>(i)];
        if (row.a) cols.push_back({row.n, row.m, 1.0, 0.0});
        if (row.b) cols.push_back({row.n, row.m, 0.0, 1.0});
    }
    return cols;
}

void polybasis_run(benchmark::State& state, int t, const std::vector<Column>& cols)
{
    const Points& pts = diskpoints();
    double sum = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            double x = pts.x[static_cast<std::size_t>(i)], y = pts.y[static_cast<std::size_t>(i)];
            for (const Column& c : cols) {
                ShapeDerivs d;
                double r, L = 25.0;
                polybasis(t, c.n, c.m, c.a, c.b, x, y, r, L, 25.0, 0.0, d);
                sum += d.z + d.zx + d.zy;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    double evaluations = static_cast<double>(kPoints) * static_cast<double>(cols.size());
    state.counters["terms"] = static_cast<double>(cols.size());
    state.counters["per_point_term"] =
        benchmark::Counter(evaluations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FringeZernike37(benchmark::State& state)
{
    polybasis_run(state, 12, columns(12, 12, 5));  // 37 coefficients
}

void BM_XYDegree10(benchmark::State& state)
{
    polybasis_run(state, 40, columns(40, 10, 10));  // 66 monomials
}

BENCHMARK(BM_FringeZernike37)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XYDegree10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace marvex
