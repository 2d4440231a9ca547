// Reading a large punch file of displacements into the results array: 1,000,000 grids on
// one surface, three static subcases, through the punch reader, the case scratch records
// and the fill. The counter "vs_linecount" is the ratio of that time to counting the
// file's lines (what `wc -l` does) in the same run; "cpu_s", "floor_cpu_s" and "vs_floor_cpu"
// give the same in CPU seconds against a memchr line count (benchfloor.hpp), which the
// load of a shared machine does not blur.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "benchfloor.hpp"
#include "casedata/casetab.hpp"
#include "cases/readpchdisp.hpp"
#include "cases/readscr.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr int kCasesSubcases = 3;

std::filesystem::path casesbench_punchfile(int grids)
{
    auto p = std::filesystem::temp_directory_path() / ("marvex_bench_cases_" + std::to_string(::getpid()) + ".pch");
    {
        std::ofstream out(p);
        for (int sc = 1; sc <= kCasesSubcases; ++sc) {
            out << "$TITLE   = BENCH\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS\n$REAL OUTPUT\n";
            out << fmt("(A,I10)", {"$SUBCASE ID =  ", sc}) << '\n';
            for (int g = 1; g <= grids; ++g) {
                const double a = 1.0e-6 * g * sc;
                out << fmt("(I10,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)", {g, "G", a, -a, 0.5 * a}) << '\n';
                out << fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", 1e-3 * a, 0.0, -1e-3 * a}) << '\n';
            }
        }
    }
    return p;
}

void BM_PunchIntoResultsArray(benchmark::State& state)
{
    const int kGrids = static_cast<int>(state.range(0));
    const auto file = casesbench_punchfile(kGrids);
    GridArrays g;
    creategridarrays(g, kGrids, 1);
    for (int k = 0; k < kGrids; ++k) {
        g.gridtab[static_cast<std::size_t>(k)] = {1, k + 1, 0, 0, 0};
        g.gridxyz[static_cast<std::size_t>(k)] = {0.001 * k, 0.002 * k, 0, 0, 0, 0, 0, 0, 0, 0};
        g.gridnorm[static_cast<std::size_t>(k)] = {0, 0, 1};
    }
    g.ngt = kGrids;

    double readseconds = 0.0, countseconds = 0.0, readcpu = 0.0, floorcpu = 0.0;
    double punchcpu = 0.0, createcpu = 0.0, fillcpu = 0.0;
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
        readpchdisp(ctx, tab, g);
        const double c1 = benchfloor::cpuseconds();
        ResultsArray ra;
        createresults(ctx, ra, g.ngt, ctx.casecnt.ndt, 0, resultplanes(ctx), 0);
        const double c2 = benchfloor::cpuseconds();
        ctx.io.rewind(ctx.units.scr1);
        readscr(ctx, LoadKind::Disturbance, g, ra);
        const double c3 = benchfloor::cpuseconds();
        readcpu += c3 - c0;
        punchcpu += c1 - c0;
        createcpu += c2 - c1;
        fillcpu += c3 - c2;
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(benchfloor::memchrlines(file.string()));
        auto t2 = std::chrono::steady_clock::now();
        readseconds += std::chrono::duration<double>(t1 - t0).count();
        countseconds += std::chrono::duration<double>(t2 - t1).count();
        floorcpu += benchfloor::floorcpu(file.string());
        benchmark::DoNotOptimize(ra.get(ra.row(ctx, RowGroup::DistFirst, 3, kGrids) + 1));
    }
    state.counters["read_s"] = readseconds / static_cast<double>(state.iterations());
    state.counters["linecount_s"] = countseconds / static_cast<double>(state.iterations());
    state.counters["vs_linecount"] = readseconds / countseconds;
    state.counters["cpu_s"] = readcpu / static_cast<double>(state.iterations());
    state.counters["floor_cpu_s"] = floorcpu / static_cast<double>(state.iterations());
    state.counters["vs_floor_cpu"] = readcpu / floorcpu;
    // The three steps in CPU seconds: the punch read to case records, the allocation of
    // the results array, and its fill from the records.
    state.counters["punch_cpu_s"] = punchcpu / static_cast<double>(state.iterations());
    state.counters["create_cpu_s"] = createcpu / static_cast<double>(state.iterations());
    state.counters["fill_cpu_s"] = fillcpu / static_cast<double>(state.iterations());
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
// The realistic size, and a small one for quick runs.
BENCHMARK(BM_PunchIntoResultsArray)->Arg(1000000)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace marvex
