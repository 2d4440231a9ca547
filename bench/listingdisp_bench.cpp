// Reading the displacements of a large result listing: a generated "NODAL DISP" section of
// 1,000,000 nodes in 5 static cases, read by the displacement listing reader onto one
// surface of 1,000,000 entries (grid lookup, transform, case scratch records, completion
// check). Beside it, in the same run, the same file read line by line through the channel
// table without parsing; "vs_lines" is the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "benchfloor.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "driver/driverstate.hpp"
#include "records/cordtab.hpp"
#include "results/listingdisp.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr int kListingdispCases = 5;

std::filesystem::path listingdisp_file(int nodes)
{
    auto p = std::filesystem::temp_directory_path() / ("marvex_bench_listing_" + std::to_string(::getpid()) + ".lis");
    std::ofstream out(p);
    out << " NODAL DISPLACEMENTS\n";
    for (int lc = 1; lc <= kListingdispCases; ++lc) {
        out << " $--- BENCH CASE " << lc << "\n LINEAR STATIC\n\n " << lc << " 1 1.0\n";
        for (int g = 1; g <= nodes; ++g) {
            const double a = 1.0e-6 * g * lc;
            out << fmt("(I9,6(1PE14.6))", {g, a, -a, 0.5 * a, 1e-3 * a, 0.0, -1e-3 * a}) << '\n';
        }
    }
    out << " END NODAL DISPLACEMENTS\n";
    return p;
}

void BM_ListingDisplacements(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    const auto file = listingdisp_file(nodes);
    GridArrays g;
    creategridarrays(g, nodes, 1);
    for (int k = 0; k < nodes; ++k) {
        g.gridtab[static_cast<std::size_t>(k)] = {1, k + 1, 0, 0, 0};
        g.gridxyz[static_cast<std::size_t>(k)] = {0.001 * k, 0.002 * k, 0, 0, 0, 0, 0, 0, 0, 0};
        g.gridnorm[static_cast<std::size_t>(k)] = {0, 0, 1};
    }
    g.ngt = nodes;
    RunBanner banner;

    double readseconds = 0.0, lineseconds = 0.0, readcpu = 0.0, floorcpu = 0.0;
    for (auto _ : state) {
        RunContext ctx;
        setdefaults(ctx);
        resetcord(ctx.cordtab);
        ctx.outopts.diagprt = 0;
        ctx.runcontrol.feaprog = FeaProg::Ansys;
        ctx.distsel.fea = FeaSel::All;
        ctx.cardcounts.nslot = 1;
        ctx.surftab.seltype[1] = 1;
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.dist, file.string(), FileStatus::Old);

        auto t0 = std::chrono::steady_clock::now();
        const double c0 = benchfloor::cpuseconds();
        CaseTab tab;
        createcasetab(ctx, tab);
        readdisp(ctx, tab, g, banner);
        readcpu += benchfloor::cpuseconds() - c0;
        auto t1 = std::chrono::steady_clock::now();
        ctx.io.rewind(ctx.units.dist);
        std::string line;
        long long n = 0;
        while (ctx.io.read(ctx.units.dist, line)) n += static_cast<long long>(line.size());
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(ctx.casecnt.ndt);
        readseconds += std::chrono::duration<double>(t1 - t0).count();
        lineseconds += std::chrono::duration<double>(t2 - t1).count();
        floorcpu += benchfloor::floorcpu(file.string());
    }
    state.counters["read_s"] = readseconds / static_cast<double>(state.iterations());
    state.counters["lines_s"] = lineseconds / static_cast<double>(state.iterations());
    state.counters["vs_lines"] = readseconds / lineseconds;
    state.counters["cpu_s"] = readcpu / static_cast<double>(state.iterations());
    state.counters["floor_cpu_s"] = floorcpu / static_cast<double>(state.iterations());
    state.counters["vs_floor_cpu"] = readcpu / floorcpu;
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
// The realistic size, and a small one for quick runs.
BENCHMARK(BM_ListingDisplacements)->Arg(1000000)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace marvex
