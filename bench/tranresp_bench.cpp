// The transient response at a realistic size: 500,000 grid entries in 24 slots (4
// surfaces and 20 segments, 5 on each surface), 100 modes, line of sight on, 100 and
// 10,000 time steps, every history written to <job>_dyn_tran.csv and the segment file.
// The results array (holding only the normal-displacement plane the response reads) and
// the modal coordinates on the scratch channel are filled here. Grids are visited once
// per slot and a step costs modes² per slot and 8 × modes per line-of-sight block, so
// 10,000 steps should cost a small multiple of 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "dynamics/tranresp.hpp"
#include "los/loscoeftab.hpp"
#include "modal/tranresponse.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kTranBenchGrids = 500000;
constexpr int kTranBenchSurfs = 4;
constexpr int kTranBenchSegs = 20;
constexpr int kTranBenchSlots = kTranBenchSurfs + kTranBenchSegs;
constexpr int kTranBenchModes = 100;

struct TranBenchData {
    ResultsArray ra;
    std::vector<std::int32_t> slotofgrid;
    std::vector<double> areawt;
    std::vector<std::array<double, 6>> modalrb, rbres;
    std::vector<std::array<double, 2>> curv;
    LosCoefTab los{kTranBenchSlots + 1};

    TranBenchData()
    {
        std::mt19937_64 gen(7);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        ra.ngt = kTranBenchGrids;
        ra.ndt = kTranBenchModes;
        ra.mxx = 18 * ra.ngt * ra.ndt;
        ra.slot.fill(-1);
        ra.slot[8] = 0;
        ra.stride = 1;
        ra.dist.resize(static_cast<std::size_t>(ra.ngt * ra.ndt));
        for (double& v : ra.dist) v = 1e-3 * u(gen);
        for (std::int64_t g = 0; g < kTranBenchGrids; ++g) {
            slotofgrid.push_back(static_cast<std::int32_t>(1 + g * kTranBenchSlots / kTranBenchGrids));
            areawt.push_back(1.0 + 0.5 * u(gen));
        }
        modalrb.resize(static_cast<std::size_t>((kTranBenchSlots + 1) * kTranBenchModes));
        rbres.resize(modalrb.size());
        curv.resize(modalrb.size());
        for (auto& rb : modalrb)
            for (double& v : rb) v = u(gen);
        for (auto& rb : rbres)
            for (double& v : rb) v = u(gen);
        for (auto& k : curv) k = {u(gen), u(gen)};
        for (double& c : los.v) c = u(gen);
    }
};

const TranBenchData& tranbenchdata()
{
    static const TranBenchData d;
    return d;
}

void BM_TransientResponse(benchmark::State& state)
{
    const TranBenchData& d = tranbenchdata();
    const int nstep = static_cast<int>(state.range(0));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "marvex_tranresp_bench";
    std::filesystem::create_directories(dir);
    RunContext ctx;
    setdefaults(ctx);
    ctx.runcontrol.soltype = SolType::Tran;
    ctx.outopts.diagprt = 0;
    ctx.outopts.dynmaxtf = DynSel::All;
    ctx.outopts.seg = 1;
    ctx.sysopt.losflag = 1;
    ctx.solreals.wavelength = 6.328e-4;
    ctx.jobname = (dir / "bench").string();
    ctx.cardcounts.nsurf = kTranBenchSurfs;
    ctx.cardcounts.nseg = kTranBenchSegs;
    ctx.cardcounts.nslot = kTranBenchSlots + 1;  // the datum follows
    for (int s = 1; s <= kTranBenchSlots + 1; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = s;
    for (int k = 1; k <= kTranBenchSegs; ++k) ctx.segtab.parent[static_cast<std::size_t>(k)] = 1 + (k - 1) / 5;
    ctx.io.open(ctx.units.dyntran, (dir / "bench_dyn_tran.csv").string(), FileStatus::Replace);
    ctx.io.open(ctx.units.modalscr, "", FileStatus::Scratch);
    for (int j = 0; j < nstep; ++j) {
        const double t = 1e-4 * j;
        for (int m = 0; m < kTranBenchModes; ++m)
            ctx.io.write(ctx.units.modalscr, factscrtimerecord(t, 1e-3 * std::sin(6.283185307179586 * (10.0 + 5.0 * m) * t)));
    }
    TranRespIn in;
    in.results = &d.ra;
    in.slotofgrid = d.slotofgrid;
    in.areawt = d.areawt;
    in.nslot = kTranBenchSlots + 1;
    in.ndt = kTranBenchModes;
    in.modalrb = d.modalrb;
    in.curv = d.curv;
    in.rbres = d.rbres;
    in.loscoef = &d.los;
    for (auto _ : state) {
        TranRespResult r = tranresp(ctx, in);
        benchmark::DoNotOptimize(r.slots.data());
    }
    ctx.io.closeall();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TransientResponse)->Arg(100)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

}  // namespace marvex
