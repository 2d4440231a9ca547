// Reading the temperature punch of a thermo-optic run: the 200,000-hexahedron lens
// (benchlens.hpp) with 20 temperature cases of every grid (a 231 MB punch file of TEMP*
// cards as NASTRAN punches them), through the deck, the model read and the surface set-up
// (not timed), then the case phase, which reads the punch into the case scratch records,
// and the results phase, which fills the results array from them. Each is run on all the
// cores the process may use and on one; beside BM_PunchRead250kx10 (punchread_bench.cpp),
// which reads displacements.
//
// Beside each read, in the same run, the punch file is counted as `wc -l` counts it
// (benchfloor.hpp): the counters give the wall and CPU seconds of the punch read and of the
// fill, and their ratio to that count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "benchfloor.hpp"
#include "benchlens.hpp"
#include "benchplates.hpp"
#include "deck/checkoptions.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "driver/readmodel.hpp"
#include "driver/rundriver.hpp"
#include "driver/surfsetup.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

double punchtempbench_wall()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void punchtempbench(benchmark::State& state, bool onecore)
{
    const benchlens::LensFiles files = benchlens::lensfiles({100, 20, 20});
    long long lines = 0;
    benchfloor::floorcpu(files.punch, &lines);  // the file in the page cache, as for the reads
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(files.dir);
    benchplates::Cores cores(onecore);
    double floorwall = 0, floorcpu = 0, readwall = 0, readcpu = 0, fillwall = 0, fillcpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const double fw0 = punchtempbench_wall(), fc0 = benchfloor::cpuseconds();
        benchfloor::floorcpu(files.punch, &lines);
        floorwall += punchtempbench_wall() - fw0;
        floorcpu += benchfloor::cpuseconds() - fc0;
        RunContext ctx;
        ctx.args = {"lens.dat"};
        DriverState ds;
        try {
            setdefaults(ctx);
            ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
            readdeck(ctx);
            checkoptions(ctx);
            if (!openingphases(ctx, ds)) throw RunStop{};
            readmodel(ctx, ds.model, &ds.banner);
            ds.sizes.nelem = ds.model.nelem;
            ds.sizes.ngrid = ds.model.ngrid;
            surfsetup(ctx, ds);
            const double w0 = punchtempbench_wall(), c0 = benchfloor::cpuseconds();
            if (!casephase(ctx, ds)) throw RunStop{};
            const double w1 = punchtempbench_wall(), c1 = benchfloor::cpuseconds();
            resultsphase(ctx, ds);
            fillwall += punchtempbench_wall() - w1;
            fillcpu += benchfloor::cpuseconds() - c1;
            readwall += w1 - w0;
            readcpu += c1 - c0;
            state.SetIterationTime(w1 - w0);
        } catch (const RunStop&) {
            state.SkipWithError("the thermo-optic run stopped");
            break;
        }
        ctx.io.closeall();
        ++runs;
    }
    std::filesystem::current_path(home);
    if (runs == 0) return;
    state.counters["threads"] = cores.count();
    state.counters["read_wall_s"] = readwall / runs;
    state.counters["read_cpu_s"] = readcpu / runs;
    state.counters["fill_wall_s"] = fillwall / runs;
    state.counters["fill_cpu_s"] = fillcpu / runs;
    state.counters["floor_wall_s"] = floorwall / runs;
    state.counters["floor_cpu_s"] = floorcpu / runs;
    state.counters["read_vs_floor_wall"] = readwall / floorwall;
    state.counters["read_fill_vs_floor_wall"] = (readwall + fillwall) / floorwall;
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_PunchTemp200kx20(benchmark::State& state) { punchtempbench(state, false); }
void BM_PunchTemp200kx20OneCore(benchmark::State& state) { punchtempbench(state, true); }

}  // namespace

BENCHMARK(BM_PunchTemp200kx20)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_PunchTemp200kx20OneCore)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace marvex
