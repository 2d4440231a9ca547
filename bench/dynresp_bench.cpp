// The surface phase of a random dynamics run at a realistic size: 500,000 grid entries in
// 4 surface slots, 100 modes, 10 and 1,000 frequency steps. The results array (holding
// only the normal-displacement plane the phase reads) and the modal factors on the scratch
// channel are filled here. The grids are visited once per slot (the modal Gram matrix),
// so 1,000 steps should cost little more than 10.
#include <benchmark/benchmark.h>

#include <complex>
#include <random>
#include <vector>

#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "dynamics/freqresp.hpp"
#include "modal/modalsolve.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Times freqresp on made-up modal data at two step counts. DynBenchData holds the grid, slot and
// mode arrays, built once by dynbenchdata and shared read-only by both runs. BM_RandomSurfacePhase
// sets up a context, writes the modal factors to the scratch channel, points the input at the
// shared data, and then times the solve alone.
constexpr std::int64_t kDynBenchGrids = 500000;
constexpr int kDynBenchSlots = 4;
constexpr int kDynBenchModes = 100;

struct DynBenchData {
    ResultsArray ra;
    std::vector<std::int32_t> slotofgrid;
    std::vector<double> areawt;
    std::vector<std::array<double, 6>> modalrb;
    std::vector<std::array<double, 2>> curv;
    std::vector<int> modeno;
    std::vector<double> modefreq;

    DynBenchData()
    {
        // The fixed seed gives the same data in every run.
        std::mt19937_64 gen(5);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        ra.ngt = kDynBenchGrids;
        ra.ndt = kDynBenchModes;
        ra.mxx = 18 * ra.ngt * ra.ndt;
        // Plane 8 is the one kept, at offset 0 with stride 1; -1 marks the others as absent. dist
        // therefore needs 500,000 x 100 values, not the 18 times larger count in mxx.
        ra.slot.fill(-1);
        ra.slot[8] = 0;
        ra.stride = 1;
        ra.dist.resize(static_cast<std::size_t>(ra.ngt * ra.ndt));
        for (double& v : ra.dist) v = 1e-3 * u(gen);
        for (std::int64_t g = 0; g < kDynBenchGrids; ++g) {
            // Multiplying before dividing keeps the integer result useful: grids 0 to 124,999 fall
            // in slot 1 and grid 499,999 in slot 4.
            slotofgrid.push_back(static_cast<std::int32_t>(1 + g * kDynBenchSlots / kDynBenchGrids));
            areawt.push_back(1.0 + 0.5 * u(gen));
        }
        modalrb.resize(static_cast<std::size_t>(kDynBenchSlots * kDynBenchModes));
        curv.resize(modalrb.size());
        for (auto& rb : modalrb)
            for (double& v : rb) v = u(gen);
        for (auto& k : curv) k = {u(gen), u(gen)};
        for (int m = 0; m < kDynBenchModes; ++m) {
            modeno.push_back(m + 7);
            modefreq.push_back(10.0 + 5.0 * m);
        }
    }
};

const DynBenchData& dynbenchdata()
{
    static const DynBenchData d;
    return d;
}

void BM_RandomSurfacePhase(benchmark::State& state)
{
    const DynBenchData& d = dynbenchdata();
    const int nstep = static_cast<int>(state.range(0));
    RunContext ctx;
    setdefaults(ctx);
    ctx.runcontrol.soltype = SolType::Rand;
    ctx.outopts.diagprt = 0;
    ctx.solreals.wavelength = 6.328e-4;
    ctx.cardcounts.nsurf = ctx.cardcounts.nslot = kDynBenchSlots;
    for (int s = 1; s <= kDynBenchSlots; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = s;
    ctx.dyninp.psdform = TableForm::Const;
    ctx.dyninp.psdlevel = 1.0;
    ctx.dyninp.nsigma = 3.0;
    ctx.io.open(ctx.units.modalscr, "", FileStatus::Scratch);
    for (int j = 0; j < nstep; ++j) {
        const double f = 5.0 + 500.0 * j / nstep;
        for (int m = 0; m < kDynBenchModes; ++m) {
            const double fn = d.modefreq[static_cast<std::size_t>(m)], w = 6.283185307179586 * f, wn = 6.283185307179586 * fn;
            // Modal transfer factor with a damping term 0.04 wn w. That term keeps the quotient
            // finite when f meets a modal frequency, as at j = 10 of 1,000 steps, where f = 10
            // equals the frequency of m = 0.
            const std::complex<double> q = 1.0 / std::complex<double>(wn * wn - w * w, 0.04 * wn * w);
            // Records go out mode by mode within a step, so 1,000 steps write 100,000 of them, in
            // single precision.
            ctx.io.write(ctx.units.modalscr, factscrfreqrecord(f, {static_cast<float>(q.real()), static_cast<float>(q.imag())}));
        }
    }
    FreqRespIn in;
    in.results = &d.ra;
    in.slotofgrid = d.slotofgrid;
    in.areawt = d.areawt;
    in.nslot = kDynBenchSlots;
    in.ndt = kDynBenchModes;
    in.nstep = nstep;
    in.modalrb = d.modalrb;
    in.curv = d.curv;
    in.modeno = d.modeno;
    in.modefreq = d.modefreq;
    for (auto _ : state) {
        FreqRespResult r = freqresp(ctx, in);
        benchmark::DoNotOptimize(r.slots.data());
    }
    ctx.io.closeall();
}
// One pass at each step count, judged by wall time, which also fits work spread over threads.
BENCHMARK(BM_RandomSurfacePhase)->Arg(10)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

}  // namespace marvex
