// The nodal result files on generated data: PATRAN nodal files of 1,000,000 grids and 10
// cases against writing the same bytes already formatted, and extra nodal files of
// 200,000 grids and 25 columns at 10 and 20 cases (the time per case should stay level).
// Figures: seconds per case (counter "s_per_case").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "nodal/extranodout.hpp"
#include "nodal/feanodout.hpp"
#include "poly/nodxtrace.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Sets up a run in a scratch directory of its own and tears it down again. The working directory
// belongs to the whole process, so two of these must not overlap in time.
struct NodalBenchRun {
    std::filesystem::path dir, home;
    RunContext ctx;
    GridArrays g;
    ResultsArray ra;
    CaseTab tab;

    // With results false the result array is created without any value planes and the displacement
    // fill is skipped, which suits the extra nodal benchmark because it supplies its values
    // through scratch blocks.
    NodalBenchRun(int grids, int cases, bool results)
    {
        // The process number in the name keeps simultaneous benchmark processes out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("marvex_bench_nod_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The starting directory has to be saved before the change below, since the destructor
        // returns to it. The change itself makes relative names such as "copy.nod" land in the
        // scratch directory.
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // Defaults come first; called later, they could overwrite the settings made below.
        setdefaults(ctx);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.jobname = "run1";
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feapost = FeaPost::Patran;
        ctx.solreals.wavelength = 6.328e-4;
        ctx.cardcounts.nslot = 1;
        ctx.surftab.fitflag[1] = 1;
        ctx.model.nodcnt.perslot[1] = grids;
        creategridarrays(g, grids, 1);
        for (int k = 0; k < grids; ++k) {
            const auto i = static_cast<std::size_t>(k);
            g.gridtab[i] = {1, k + 1, 0, 0, 0};
            // The third value cycles through 17 steps, from 0 to 1.6e-5, so neighbouring grids do
            // not all carry the same number.
            g.gridwt[i] = {1.0 / grids, 1.0 / grids, 1e-6 * (k % 17)};
        }
        g.ngt = grids;
        tab.dist.resize(static_cast<std::size_t>(cases));
        // The commas make the three assignments one loop body. Case rows are addressed from 1
        // although the vector behind them is sized like any other.
        for (int c = 1; c <= cases; ++c) tab.row(c).subcase = c, tab.row(c).srctype = 1, tab.row(c).scaleinp = 1.0;
        const std::int64_t ndt = cases;
        if (!results) {
            createresults(ctx, ra, grids, ndt, 0, {}, 0);
            return;
        }
        // The planes to store are derived from ctx, so the solution type and post-processor choice
        // must already be set.
        createresults(ctx, ra, grids, ndt, 0, resultplanes(ctx), 0);
        // The values repeat in a pattern between 0 and 9.99e-4: entry 1000, plane 7, case 1 gives
        // 7001 % 1000 = 1, hence 1e-6. The 64-bit entry number keeps the product from overflowing.
        for (std::int64_t c = 1; c <= ndt; ++c)
            for (std::int64_t e = 1; e <= grids; ++e)
                for (int p = 7; p <= 12; ++p) ra.at(ra.row(ctx, RowGroup::DistFirst, c, e, p)) = 1e-6 * static_cast<double>((e * p + c) % 1000);
    }
    // Files are closed and the process leaves the directory before it is deleted; otherwise the
    // current directory would vanish under the running program.
    ~NodalBenchRun()
    {
        ctx.io.closeall();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
    }

    // The tables only point at this object's members, so they must not outlive it. Building them
    // costs a few pointer copies, which is negligible inside a timed loop.
    NodalTables tables()
    {
        NodalTables t;
        t.grids = &g;
        t.results = &ra;
        t.cases = &tab;
        return t;
    }
};

constexpr int kNodGrids = 1000000, kNodCases = 10;

void BM_NodalPatranFiles(benchmark::State& state)
{
    NodalBenchRun run(kNodGrids, kNodCases, true);
    const NodalFeaLayer none;
    for (auto _ : state) feanodout(run.ctx, run.tables(), none);
    // A rate divides the count by the elapsed time, and the invert flag turns it over into seconds
    // per case: 2 iterations of 10 cases in 40 s give 40 / 20 = 2.
    state.counters["s_per_case"] = benchmark::Counter(static_cast<double>(kNodCases) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NodalPatranFiles)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The same bytes written as already formatted text, in the same blocks, on the same channel.
void BM_NodalPatranBytesOnly(benchmark::State& state)
{
    NodalBenchRun run(kNodGrids, kNodCases, true);
    // This untimed run produces the files whose bytes are then replayed, so both benchmarks write
    // the same content.
    feanodout(run.ctx, run.tables(), NodalFeaLayer{});
    std::vector<std::string> text(kNodCases);
    for (int c = 1; c <= kNodCases; ++c) {
        // Binary mode keeps the bytes exactly as written. All ten files are held in memory, so no
        // reading falls inside the timed loop.
        std::ifstream in("run1_sur_c" + nodcasetag(c) + ".nod", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        text[static_cast<std::size_t>(c - 1)] = ss.str();
    }
    const std::size_t chunk = 8u << 20;
    for (auto _ : state) {
        for (int c = 1; c <= kNodCases; ++c) {
            const std::string& t = text[static_cast<std::size_t>(c - 1)];
            // Every case goes to the same file name, so the copies do not pile up on disk beside
            // the ten originals.
            run.ctx.io.open(run.ctx.units.nodal, "copy.nod", FileStatus::Unknown);
            // The last block is simply shorter: 20,000,000 bytes go out as two blocks of 8,388,608
            // and one of 3,222,784. The views refer to the text in place, without copying it.
            for (std::size_t at = 0; at < t.size(); at += chunk) {
                std::string_view part(t.data() + at, std::min(chunk, t.size() - at));
                if (!part.empty() && part.back() == '\n') part.remove_suffix(1);
                run.ctx.io.write(run.ctx.units.nodal, part);
            }
            run.ctx.io.close(run.ctx.units.nodal);
        }
    }
    state.counters["s_per_case"] = benchmark::Counter(static_cast<double>(kNodCases) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NodalPatranBytesOnly)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

constexpr int kNodxGrids = 200000, kNodxTerms = 24;

void BM_ExtraNodalFiles(benchmark::State& state)
{
    const int cases = static_cast<int>(state.range(0));
    NodalBenchRun run(kNodxGrids, cases, false);
    run.ctx.io.open(run.ctx.units.scr4, "", FileStatus::Scratch, FileForm::Unformatted);
    NodxBlock b;
    b.slot = 1;
    // The extra column brings the 24 terms to 25 values per grid.
    b.ncol = kNodxTerms + 1;
    b.npts = kNodxGrids;
    b.entry.resize(kNodxGrids);
    for (int j = 0; j < kNodxGrids; ++j) b.entry[static_cast<std::size_t>(j)] = j + 1;
    // One block holds 200,000 x 25 = 5,000,000 doubles, 40 MB. The same buffer is refilled for
    // every case, so memory does not grow with the case count.
    b.value.resize(static_cast<std::size_t>(kNodxGrids) * static_cast<std::size_t>(b.ncol));
    // Blocks are written in rising case order before timing starts, so producing them is not
    // counted. Adding c shifts the pattern by one place per case, which makes the cases differ.
    for (int c = 1; c <= cases; ++c) {
        b.lc = c;
        for (std::size_t k = 0; k < b.value.size(); ++k) b.value[k] = 1e-6 * static_cast<double>((k + static_cast<std::size_t>(c)) % 977);
        writenodxblock(run.ctx.io, run.ctx.units.scr4, b);
    }
    for (auto _ : state) extranodout(run.ctx, run.tables());
    state.counters["s_per_case"] = benchmark::Counter(static_cast<double>(cases) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Doubling the cases while the grids stay fixed shows whether the time per case holds level.
BENCHMARK(BM_ExtraNodalFiles)->Arg(10)->Arg(20)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

}  // namespace marvex
