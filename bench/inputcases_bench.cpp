// Cases that do not come from an FE program, at realistic size: a 1000 x 1000 hit map
// (CSV) interpolated at the node entries of one surface, and a vector file of one
// six-value line per grid, each through its reader into the case scratch records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "casedata/casetab.hpp"
#include "cases/readhitmap.hpp"
#include "cases/readvecfile.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The process id at the end keeps two runs at the same time from writing the same file. It follows
// the extension, as in marvex_bench_hit.csv4321.
std::filesystem::path tempname(const char* what)
{
    return std::filesystem::temp_directory_path() / ("marvex_bench_" + std::string(what) + std::to_string(::getpid()));
}

// Grids on a square of side 2 around the vertex, one slot.
void square(GridArrays& g, int grids)
{
    creategridarrays(g, grids, 1);
    // The root is cut to a whole number, so a full square needs a square count: 10000 gives 100
    // and 1000000 gives 1000.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(grids)));
    for (int k = 0; k < grids; ++k) {
        // With side 100, k = 99 lies at x = 0.98, y = -1, and k = 100 starts the next row at x =
        // -1, y = -0.98. No node reaches +1.
        const double x = -1.0 + 2.0 * (k % side) / side, y = -1.0 + 2.0 * (k / side) / side;
        g.gridtab[static_cast<std::size_t>(k)] = {1, k + 1, 0, 0, 0};
        g.gridxyz[static_cast<std::size_t>(k)] = {x, y, 0, 0, 0, x, y, 0, 0, 0};
        g.gridnorm[static_cast<std::size_t>(k)] = {0, 0, 1};
        g.gridwt[static_cast<std::size_t>(k)] = {1.0 / grids, 1.0 / grids, 0};
    }
    g.ngt = grids;
}

void context(RunContext& ctx)
{
    // The bench's own values go in after the defaults, so they stand whatever setdefaults writes.
    setdefaults(ctx);
    resetcord(ctx.cordtab);
    ctx.outopts.diagprt = 0;
    ctx.cardcounts.nslot = 1;
    ctx.surftab.id[1] = 1;
    ctx.solreals.wavelength = 1.0;
    ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
    ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
}

void BM_HitMapCsv(benchmark::State& state)
{
    const int grids = static_cast<int>(state.range(0));
    constexpr int kPix = 1000;
    const auto file = tempname("hit.csv");
    {
        // The inner block closes the stream, so the whole map is on disk before a reader opens it.
        // Values run from -0.0999 to 0.0999.
        std::ofstream out(file);
        for (int j = 0; j < kPix; ++j) {
            for (int i = 0; i < kPix; ++i) out << 1e-4 * (i - j) << (i + 1 < kPix ? "," : "\n");
        }
    }
    GridArrays g;
    square(g, grids);
    for (auto _ : state) {
        // A fresh context and case table per pass keep cases from piling up; setting them up
        // counts in the measured time.
        RunContext ctx;
        context(ctx);
        ctx.distsel.hit = DataSource::Data;
        ctx.cardcounts.dhinp = 1;
        HitInp& h = ctx.distinp.hitinp;
        h.lid[1] = 1, h.sid[1] = 1, h.format[1] = HitFormat::Csv, h.wavelength[1] = 1.0, h.nodata[1] = 32767.0;
        // The map reaches 0.1 beyond the node square, so every node falls inside it, and the
        // nodata value 32767 lies far above any value written.
        h.nx[1] = kPix, h.ny[1] = kPix, h.x0[1] = -1.1, h.x1[1] = 1.1, h.y0[1] = -1.1, h.y1[1] = 1.1, h.cid[1] = 0;
        h.file.set(1, file.string());
        CaseTab tab;
        createcasetab(ctx, tab);
        readhitmap(ctx, tab, g, 1);
        benchmark::DoNotOptimize(ctx.casecnt.ndt);
    }
    // With an error code, a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
// The argument changes only the node count; the map keeps its million pixels, so the two runs
// separate reading from interpolation.
BENCHMARK(BM_HitMapCsv)->Arg(1000000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_VectorFile(benchmark::State& state)
{
    const int grids = static_cast<int>(state.range(0));
    const auto file = tempname("vec.txt");
    {
        std::ofstream out(file);
        // The first two values repeat the 1 and k + 1 that square stores in gridtab, in the same
        // order.
        for (int k = 1; k <= grids; ++k) out << "1 " << k << " 1.0e-3 2.0e-3 3.0e-3 1.0e-5 2.0e-5 3.0e-5\n";
    }
    GridArrays g;
    square(g, grids);
    for (auto _ : state) {
        RunContext ctx;
        context(ctx);
        ctx.distsel.vec = VecSel::All;
        // This file is opened on its unit here, whereas the hit map is passed by name.
        ctx.io.open(ctx.units.vec, file.string(), FileStatus::Old);
        CaseTab tab;
        createcasetab(ctx, tab);
        readvecfile(ctx, tab, g, 1);
        benchmark::DoNotOptimize(ctx.casecnt.ndt);
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_VectorFile)->Arg(1000000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace marvex
