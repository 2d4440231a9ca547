// The line-of-sight phase of a random dynamics run at a realistic size: 40 surfaces, 36
// segments (37 passes), 200 modes and 2,000 frequency steps, with and without the
// surface-contribution file. Each pass builds its modal line-of-sight vectors once, so a
// step costs modes × components; the surface file adds steps × modes × surfaces × 12.
#include <benchmark/benchmark.h>

#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "deck/setdefaults.hpp"
#include "dynamics/losfreq.hpp"
#include "los/loscoeftab.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Times losfreqresp on made-up input of fixed size. LosBenchData draws the coefficients,
// rigid-body terms and curvatures from a fixed seed and computes the modal responses, once on
// first use, and both benchmark arguments share it. BM_LosRandomPhase sets the options and the
// surface and segment tables in a fresh RunContext, hands the data over through LosFreqIn and
// times the call alone. The job name points into a temporary folder, removed at the end.
constexpr int kLosBenchSurf = 40, kLosBenchSeg = 36, kLosBenchModes = 200, kLosBenchSteps = 2000;

struct LosBenchData {
    LosCoefTab coef{kLosBenchSurf + kLosBenchSeg};
    std::vector<std::array<double, 6>> rb;
    std::vector<std::array<double, 2>> curv;
    std::vector<int> modeno;
    std::vector<double> modefreq, freq, psd;
    std::vector<std::complex<float>> q;

    LosBenchData()
    {
        std::mt19937_64 gen(11);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (double& v : coef.v) v = u(gen);
        const int nslot = kLosBenchSurf + kLosBenchSeg;
        rb.resize(static_cast<std::size_t>(nslot * kLosBenchModes));
        curv.resize(rb.size());
        for (auto& r : rb)
            for (double& v : r) v = 1e-3 * u(gen);
        for (auto& k : curv) k = {1e-3 * u(gen), 0.0};
        for (int m = 0; m < kLosBenchModes; ++m) {
            modeno.push_back(m + 1);
            modefreq.push_back(10.0 + 2.5 * m);
        }
        for (int j = 0; j < kLosBenchSteps; ++j) {
            // Steps of 0.3 Hz from 5 to 604.7 Hz sweep past every mode, as these lie between 10
            // and 507.5 Hz.
            const double f = 5.0 + 600.0 * j / kLosBenchSteps;
            freq.push_back(f);
            psd.push_back(1e-3);
            for (int m = 0; m < kLosBenchModes; ++m) {
                const double w = 6.283185307179586 * f, wn = 6.283185307179586 * modefreq[static_cast<std::size_t>(m)];
                // Response of one mode with 2 percent damping (2 x 0.02 = 0.04). The damping term
                // keeps the division finite at resonance: step j = 25 is 12.5 Hz, exactly the
                // second mode, where the real part is zero.
                const std::complex<double> z = 1.0 / std::complex<double>(wn * wn - w * w, 0.04 * wn * w);
                // Modes run fastest: step j and mode m, both from 0, sit at j * 200 + m.
                q.emplace_back(static_cast<float>(z.real()), static_cast<float>(z.imag()));
            }
        }
    }
};

void BM_LosRandomPhase(benchmark::State& state)
{
    static const LosBenchData d;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "marvex_losfreq_bench";
    std::filesystem::create_directories(dir);
    RunContext ctx;
    setdefaults(ctx);
    ctx.jobname = (dir / "job").string();
    ctx.runcontrol.soltype = SolType::Rand;
    ctx.outopts.diagprt = 0;
    ctx.sysopt.losflag = 1;
    ctx.sysopt.inttime = 0.01;
    ctx.sysopt.roc3d = 1;
    ctx.dyninp.nsigma = 3.0;
    ctx.cardcounts.nsurf = kLosBenchSurf;
    ctx.cardcounts.nseg = kLosBenchSeg;
    ctx.cardcounts.nslot = kLosBenchSurf + kLosBenchSeg;
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = 100 + s;
    // Gives parents 2 to 37, one segment each, all within the 40 surfaces.
    for (int k = 1; k <= kLosBenchSeg; ++k) ctx.segtab.parent[static_cast<std::size_t>(k)] = 1 + k % kLosBenchSurf;
    if (state.range(0) == 1) {
        ctx.outopts.losr = LosrSel::Surf;
        ctx.outopts.losrsurf = 1;
        ctx.outopts.losrcomp = LosComp::LiTv;
    }
    LosFreqIn in;
    in.coef = &d.coef;
    in.rbres = d.rb;
    in.curv = d.curv;
    in.ndt = kLosBenchModes;
    in.modeno = d.modeno;
    in.modefreq = d.modefreq;
    for (auto _ : state) losfreqresp(ctx, in, d.freq, d.psd, d.q);
    // Units are closed before their folder is deleted; the error code keeps a failed removal from
    // throwing.
    ctx.io.closeall();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
// 0: OUTLOSR NONE; 1: OUTLOSR SURF.
BENCHMARK(BM_LosRandomPhase)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

}  // namespace marvex
