// Reading large MARC and COSMOS displacement files: 1,000,000 grids on one surface, three
// cases, the later ones listing the grids in reverse order, through the reader to the case
// scratch records. The counter "vs_linecount" is the ratio of that time to counting the
// file's lines (what `wc -l` does) in the same run; "cpu_s", "floor_cpu_s" and
// "vs_floor_cpu" give the same in CPU seconds against a memchr line count (benchfloor.hpp).
#include <benchmark/benchmark.h>

#include "benchfloor.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "casedata/casetab.hpp"
#include "cases/readcosdisp.hpp"
#include "cases/readnoddisp.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr int kTextCases = 3;

// The grid of line k of case c: in order for the first case, reversed afterwards.
int gridof(int c, int k, int grids) { return c == 1 ? k : grids + 1 - k; }

std::filesystem::path resultsfile(bool marc, int grids)
{
    auto p = std::filesystem::temp_directory_path() /
             ("marvex_bench_textcases_" + std::to_string(::getpid()) + (marc ? ".out" : ".lis"));
    std::ofstream out(p);
    for (int c = 1; c <= kTextCases; ++c) {
        out << (marc ? fmt("(2X,A9,25X,I4)", {"NODE DISP", c}) : fmt("(30X,A4,8X,I4)", {"Load", c})) << "\n  heading\n";
        for (int k = 1; k <= grids; ++k) {
            const int g = gridof(c, k, grids);
            const double a = 1.0e-6 * g * c;
            // The grid id from column 1, so that no line ends a table by its blank columns.
            out << g
                << (marc ? fmt("(3(1PE14.5))", {a, -a, 0.5 * a})
                         : fmt("(6(1PE12.4))", {a, -a, 0.5 * a, 1e-3 * a, 0.0, -1e-3 * a}))
                << '\n';
        }
        out << '\n';
    }
    return p;
}

void readtext(benchmark::State& state, bool marc)
{
    const int grids = static_cast<int>(state.range(0));
    const auto file = resultsfile(marc, grids);
    GridArrays g;
    creategridarrays(g, grids, 1);
    for (int k = 0; k < grids; ++k) {
        g.gridtab[static_cast<std::size_t>(k)] = {1, k + 1, 0, 0, 0};
        g.gridxyz[static_cast<std::size_t>(k)] = {0.001 * k, 0.002 * k, 0, 0, 0, 0, 0, 0, 0, 0};
        g.gridnorm[static_cast<std::size_t>(k)] = {0, 0, 1};
    }
    g.ngt = grids;

    double readseconds = 0.0, countseconds = 0.0, readcpu = 0.0, floorcpu = 0.0;
    for (auto _ : state) {
        RunContext ctx;
        setdefaults(ctx);
        resetcord(ctx.cordtab);
        ctx.outopts.diagprt = 0;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;
        ctx.dffile.name = padto(file.string(), kFileLen);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);

        auto t0 = std::chrono::steady_clock::now();
        const double c0 = benchfloor::cpuseconds();
        CaseTab tab;
        createcasetab(ctx, tab);
        if (marc) {
            readnoddisp(ctx, tab, g);
        } else {
            readcosdisp(ctx, tab, g);
        }
        readcpu += benchfloor::cpuseconds() - c0;
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(benchfloor::memchrlines(file.string()));
        auto t2 = std::chrono::steady_clock::now();
        readseconds += std::chrono::duration<double>(t1 - t0).count();
        countseconds += std::chrono::duration<double>(t2 - t1).count();
        floorcpu += benchfloor::floorcpu(file.string());
        benchmark::DoNotOptimize(ctx.casecnt.ndt);
    }
    state.counters["read_s"] = readseconds / static_cast<double>(state.iterations());
    state.counters["linecount_s"] = countseconds / static_cast<double>(state.iterations());
    state.counters["vs_linecount"] = readseconds / countseconds;
    state.counters["cpu_s"] = readcpu / static_cast<double>(state.iterations());
    state.counters["floor_cpu_s"] = floorcpu / static_cast<double>(state.iterations());
    state.counters["vs_floor_cpu"] = readcpu / floorcpu;
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

void BM_MarcDisplacements(benchmark::State& state) { readtext(state, true); }
void BM_CosmosDisplacements(benchmark::State& state) { readtext(state, false); }

// The realistic size, and a small one for quick runs.
BENCHMARK(BM_MarcDisplacements)->Arg(1000000)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CosmosDisplacements)->Arg(1000000)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace marvex
