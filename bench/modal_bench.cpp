// The modal frequency response at a realistic size: 200 modes over 2000 frequency steps
// with full punch damping matrices, in the coupled form (one complex factorisation per step)
// and the uncoupled form; and, as the yardstick of the coupled form's cost per step, one
// partial-pivot LU of a 200 x 200 single-precision complex matrix by Eigen. The coupled
// form runs on one thread here, so its time per step compares with the one LU.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <complex>
#include <random>
#include <vector>


#include "common/parallel.hpp"
#include "modal/csolvescaled.hpp"
#include "modal/modalsolve.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Times modalfactors on generated modes, loads and damping, and two dense solvers on one matrix of
// the same order. ModalBenchData builds the arrays once per benchmark, and its input() wraps them
// in a ModalSolveInput for the coupling asked for. modalbench_run holds the thread count at one
// around the timed loop and then sets it back to 0. The Eigen and csolvescaled benchmarks both
// take their matrix from modalbench_matrix, so their times compare directly.
constexpr int kBenchModes = 200;
constexpr int kBenchSteps = 2000;

struct ModalBenchData {
    std::vector<int> label;
    std::vector<double> freq, steps, fvf, force, struc, ratio, coef, bhh, k4hh, phase;

    ModalBenchData()
    {
        const int n = kBenchModes;
        std::mt19937_64 gen(11);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (int i = 0; i < n; ++i) {
            label.push_back(i + 7);
            // The random part is below 1 and the spacing is 2, so frequencies rise strictly, from
            // 5 to below 404 Hz; the steps reach 420.79 Hz.
            freq.push_back(5.0 + 2.0 * i + u(gen));
            ratio.push_back(0.02);
            // Twice the damping ratio times the circular frequency, 2 x 0.02 x 2 pi f: about 2.51
            // at 10 Hz. It must stay in step with the ratio pushed above.
            coef.push_back(4.0 * 3.141592653589793 * freq.back() * 0.02);
            struc.push_back(0.0);
        }
        for (int s = 0; s < kBenchSteps; ++s) steps.push_back(1.0 + 0.21 * s);
        fvf.assign(2 * steps.size(), 1.0);
        for (int k = 0; k < 2 * n; ++k) force.push_back(u(gen) - 0.5);
        bhh.assign(static_cast<std::size_t>(n) * n, 0.0);
        k4hh.assign(static_cast<std::size_t>(n) * n, 0.0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Off-diagonal terms are at most 0.005 in size, so 199 of them add up to at most
                // 0.995, below the diagonal's 1: both matrices stay diagonally dominant, yet full.
                const double v = i == j ? 1.0 : 0.01 * (u(gen) - 0.5);
                bhh[static_cast<std::size_t>(i + j * n)] = v;
                k4hh[static_cast<std::size_t>(i + j * n)] = 10.0 * v;
            }
        phase = {0.0, 30.0};
    }

    ModalSolveInput input(Coupling couple) const
    {
        ModalSolveInput in;
        in.nmode = kBenchModes;
        in.nstep = kBenchSteps;
        in.nload = 2;
        in.couple = couple;
        in.modelabel = label;
        in.ibhh = in.ik4hh = DampForm::Square;
        in.ncolb = in.ncolk = kBenchModes;
        in.modefreq = freq;
        in.steplist = steps;
        in.fvf = fvf;
        in.ldfvf = kBenchSteps;
        in.modeforce = force;
        in.dampstruc = struc;
        in.dampratio = ratio;
        in.dampcoef = coef;
        in.bhh = bhh;
        in.k4hh = k4hh;
        in.harmphase = phase;
        return in;
    }
};

void modalbench_run(benchmark::State& state, Coupling couple)
{
    const ModalBenchData data;
    RunContext ctx;
    setthreads(1);
    for (auto _ : state) {
        ModalSolveNotes notes;
        benchmark::DoNotOptimize(modalfactors(ctx, data.input(couple), notes));
    }
    setthreads(0);
    // A plain count, not a rate: a coupled run of 2 s over 2000 steps is 1 ms per step, to set
    // against the LU time.
    state.counters["steps"] = kBenchSteps;
}

void BM_ModalCoupled200x2000(benchmark::State& state)
{
    modalbench_run(state, Coupling::Coupled);
}
BENCHMARK(BM_ModalCoupled200x2000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ModalUncoupled200x2000(benchmark::State& state)
{
    modalbench_run(state, Coupling::Uncoupled);
}
BENCHMARK(BM_ModalUncoupled200x2000)->Unit(benchmark::kSecond)->Iterations(3);

// The fixed seed gives each caller the same matrix. Its diagonal is not made dominant, so row
// pivoting has work to do.
Eigen::MatrixXcf modalbench_matrix()
{
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Eigen::MatrixXcf a(kBenchModes, kBenchModes);
    for (int j = 0; j < kBenchModes; ++j)
        for (int i = 0; i < kBenchModes; ++i) a(i, j) = {u(gen), u(gen)};
    return a;
}

void BM_EigenLuComplexFloat200(benchmark::State& state)
{
    const Eigen::MatrixXcf a = modalbench_matrix();
    for (auto _ : state) {
        // The constructor copies the matrix before factorising, so that copy is part of the
        // measured time.
        Eigen::PartialPivLU<Eigen::MatrixXcf> lu(a);
        benchmark::DoNotOptimize(lu.matrixLU().data());
    }
}
BENCHMARK(BM_EigenLuComplexFloat200)->Unit(benchmark::kMillisecond);

void BM_Csolvescaled200(benchmark::State& state)
{
    const Eigen::MatrixXcf a0 = modalbench_matrix();
    std::vector<std::complex<float>> a(static_cast<std::size_t>(kBenchModes) * kBenchModes);
    std::vector<std::complex<float>> b(static_cast<std::size_t>(kBenchModes));
    for (auto _ : state) {
        // csolvescaled gets writable pointers to both arrays, so each pass starts from a fresh
        // matrix and right-hand side; the refill is kept off the clock.
        state.PauseTiming();
        for (int j = 0; j < kBenchModes; ++j)
            for (int i = 0; i < kBenchModes; ++i) a[static_cast<std::size_t>(i + j * kBenchModes)] = a0(i, j);
        std::fill(b.begin(), b.end(), std::complex<float>(1.0f, 0.0f));
        state.ResumeTiming();
        benchmark::DoNotOptimize(csolvescaled(kBenchModes, a.data(), b.data()));
    }
}
BENCHMARK(BM_Csolvescaled200)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace marvex
