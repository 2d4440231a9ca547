// The timed punch read of a generated run, shared by the punch benchmarks: each iteration
// counts the punch file as `wc -l` does (benchfloor.hpp), runs the deck, the model read and
// the surface set-up (not timed), then times the case phase, which reads the punch into the
// case scratch records, and the results phase, which fills the results array from them. The
// counters give the wall and CPU seconds of the read and of the fill, and their ratio to the
// count.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "benchfloor.hpp"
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

namespace marvex::benchpunchrun {

// A deck in its folder and the punch file it reads.
struct PunchRun {
    std::filesystem::path dir;
    std::string deck;
    std::string punch;
    std::string stopped;  // the error a stopped run reports
};

inline double wallseconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Times {
    double floorwall = 0, floorcpu = 0, readwall = 0, readcpu = 0, fillwall = 0, fillcpu = 0;
    int runs = 0;
};

// One run to the end of the results phase, its read and fill added to `t`; false when the
// run stopped.
inline bool timedread(benchmark::State& state, const PunchRun& run, Times& t)
{
    RunContext ctx;
    ctx.args = {run.deck};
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
        const double w0 = wallseconds(), c0 = benchfloor::cpuseconds();
        if (!casephase(ctx, ds)) throw RunStop{};
        const double w1 = wallseconds(), c1 = benchfloor::cpuseconds();
        resultsphase(ctx, ds);
        t.fillwall += wallseconds() - w1;
        t.fillcpu += benchfloor::cpuseconds() - c1;
        t.readwall += w1 - w0;
        t.readcpu += c1 - c0;
        state.SetIterationTime(w1 - w0);
    } catch (const RunStop&) {
        return false;
    }
    ctx.io.closeall();
    return true;
}

// The benchmark body: on every core the process may use, or on one.
inline void punchrunbench(benchmark::State& state, const PunchRun& run, bool onecore)
{
    long long lines = 0;
    benchfloor::floorcpu(run.punch, &lines);  // the file in the page cache, as for the reads
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(run.dir);
    benchplates::Cores cores(onecore);
    Times t;
    for (auto _ : state) {
        const double fw0 = wallseconds(), fc0 = benchfloor::cpuseconds();
        benchfloor::floorcpu(run.punch, &lines);
        t.floorwall += wallseconds() - fw0;
        t.floorcpu += benchfloor::cpuseconds() - fc0;
        if (!timedread(state, run, t)) {
            state.SkipWithError(run.stopped.c_str());
            break;
        }
        ++t.runs;
    }
    std::filesystem::current_path(home);
    if (t.runs == 0) return;
    state.counters["threads"] = cores.count();
    state.counters["read_wall_s"] = t.readwall / t.runs;
    state.counters["read_cpu_s"] = t.readcpu / t.runs;
    state.counters["fill_wall_s"] = t.fillwall / t.runs;
    state.counters["fill_cpu_s"] = t.fillcpu / t.runs;
    state.counters["floor_wall_s"] = t.floorwall / t.runs;
    state.counters["floor_cpu_s"] = t.floorcpu / t.runs;
    state.counters["read_vs_floor_wall"] = t.readwall / t.floorwall;
    state.counters["read_fill_vs_floor_wall"] = (t.readwall + t.fillwall) / t.floorwall;
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace marvex::benchpunchrun
