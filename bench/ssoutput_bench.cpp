// The state-space output at a realistic size: 1,000 modes, 500 response rows with
// velocities and accelerations (C of 1,500 rows, D), 50 forced degrees of freedom; about
// 7.2 million values and 120 MB in the four matrix files. The modal data are generated and
// the state-space scratch file is written by the modal set-up's own writer. The floor is
// the engine's general 1PE16.8 writer formatting the same values in memory, without the
// files: the output should cost at most 1.5 times that. No 2N x 2N array is held: the
// largest tables are the response rows (500 x 1,000) and the forced rows (50 x 1,000).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "dynamics/ssoutput.hpp"
#include "dynamics/ssresprows.hpp"
#include "modal/modeshapes.hpp"
#include "records/comptab.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr int kSsBenchModes = 1000;

// 84 output nodes (83 with six DOF, one with two: 500 rows) and 9 forced nodes (8 with six
// DOF, one with two: 50 forced DOF).
struct SsBenchRun {
    std::filesystem::path dir;
    RunContext ctx;
    RbSet rb;
    CurvRes curv;
    std::vector<double> freq;
    std::vector<int> modeno;
    CompTab comps;

    static void entries(SsNodeList& l, int& count, int n, int base)
    {
        for (int e = 1; e <= n; ++e) {
            count = e;
            l.id[static_cast<std::size_t>(e)] = base + e;
            l.dof[static_cast<std::size_t>(e)] = e < n ? IVec<6>{1, 1, 1, 1, 1, 1} : IVec<6>{1, 1, 0, 0, 0, 0};
            l.ndof[static_cast<std::size_t>(e)] = e < n ? 6 : 2;
        }
    }

    SsBenchRun()
    {
        dir = std::filesystem::temp_directory_path() / "marvex_ssoutput_bench";
        std::filesystem::create_directories(dir);
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.jobname = (dir / "bench").string();
        SsOpts& so = ctx.ssopts;
        so.ssgen = 1;
        so.nodeout = SsNodeSel::Node;
        so.accel = 1;
        so.forcein = SsNodeSel::Node;
        entries(so.xnode, so.nxnode, 84, 1000);
        entries(so.xforce, so.nxforce, 9, 5000);
        rb.create(1, kSsBenchModes);
        curv.create(1, kSsBenchModes);
        std::mt19937_64 gen(11);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (int m = 0; m < kSsBenchModes; ++m) {
            freq.push_back(5.0 + 0.7 * m);
            modeno.push_back(m + 1);
        }
        ctx.sscount[0] = 6 * so.nxforce;
        SsRows ss = makessrows(ctx, kSsBenchModes);
        for (double& v : ss.forcerows) v = u(gen);
        for (double& v : ss.outrows) v = 1e-3 * u(gen);
        std::fill(ss.forcefound.begin(), ss.forcefound.end(), 1);
        std::fill(ss.outfound.begin(), ss.outfound.end(), 1);
        std::vector<double> zeta(kSsBenchModes, 0.02);
        writessscr(ctx, ss, zeta);
    }
    ~SsBenchRun()
    {
        ctx.io.closeall();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    SsModeData data() const
    {
        SsModeData md;
        md.ndt = kSsBenchModes;
        md.nslot = 0;
        md.freq = freq;
        md.modeno = modeno;
        md.rb = &rb;
        md.curv = &curv;
        md.comps = &comps;
        return md;
    }
    std::string screen;
};

void BM_SsOutput(benchmark::State& state)
{
    SsBenchRun run;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const SsOutputSizes sz = ssoutput(run.ctx, run.data());
        bytes = sz.bytes;
        run.screen.clear();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_SsOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same values, row by row, through the general 1PE16.8 writer into a line.
void BM_SsFormatFloor(benchmark::State& state)
{
    SsBenchRun run;
    const SsModel m = ssbuildmodel(run.ctx, run.data());
    std::int64_t values = 0;
    for (auto _ : state) {
        values = 0;
        std::string line;
        for (char which : {'A', 'B', 'C', 'D'}) {
            const std::int64_t rows = ssmatrows(m, which), cols = ssmatcols(m, which);
            std::vector<double> row(static_cast<std::size_t>(cols));
            for (std::int64_t r = 1; r <= rows; ++r) {
                std::fill(row.begin(), row.end(), 0.0);
                ssmatrow(m, which, r, row.data());
                line.clear();
                for (double v : row) {
                    line += fmt_e(v, 16, 8, 0, 1);
                    line += ',';
                }
                benchmark::DoNotOptimize(line.data());
                values += cols;
            }
        }
        run.screen.clear();
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_SsFormatFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace marvex
