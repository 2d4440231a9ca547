// Actuator cases and the case algebra on generated data: an actuator punch file of ten
// subcases over N grids read by the actuator reader and combined by ALCOMB entries into
// five load cases; and the datum subtraction of a 1,000-node datum from N surface grids in
// ten load cases. Run at two sizes: the time per grid should stay level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "casedata/casetab.hpp"
#include "cases/lincomb.hpp"
#include "cases/readpchact.hpp"
#include "cases/resultsarray.hpp"
#include "cases/subtdatum.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Two benchmarks share surfacegrids, which lays out one or two slots of grids. The first writes
// its punch file before timing starts, then takes a fresh RunContext through createcasetab,
// readpchact, casecount, createresults and lincomb, where counts from the earlier calls size the
// later ones. The second sets up its context and results array once and, with the clock stopped,
// refills the input before each subtdatum call.
constexpr int kActs = 10;

// The process id in the name keeps simultaneous runs from sharing a file. The stream closes on
// return, so the text is complete before the caller reads it; the caller removes the file.
std::filesystem::path actfile(int grids)
{
    auto p = std::filesystem::temp_directory_path() / ("marvex_bench_act_" + std::to_string(::getpid()) + ".pch");
    std::ofstream out(p);
    for (int sc = 1; sc <= kActs; ++sc) {
        out << "$TITLE   = ACT\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS\n$REAL OUTPUT\n";
        out << fmt("(A,I10)", {"$SUBCASE ID =  ", sc}) << '\n';
        for (int g = 1; g <= grids; ++g) {
            const double a = 1.0e-6 * g * sc;
            out << fmt("(I10,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)", {g, "G", a, -a, 0.5 * a}) << '\n';
            // The 17 blanks after the six-character mark start the values in column 24, as on the
            // line above (10 + 7 + 1 + 5 = 23 columns before them), so both lines end in column
            // 72.
            out << fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", 1e-3 * a, 0.0, -1e-3 * a}) << '\n';
        }
    }
    return p;
}

void surfacegrids(GridArrays& g, int grids, int datumnodes)
{
    creategridarrays(g, grids + datumnodes, 1);
    for (int k = 0; k < grids + datumnodes; ++k) {
        const int slot = k < grids ? 1 : 2;
        // The weights of a slot sum to 1. With no datum nodes the first branch is taken for every
        // k, so the division by datumnodes is not reached.
        const double w = k < grids ? 1.0 / grids : 1.0 / datumnodes;
        g.gridtab[static_cast<std::size_t>(k)] = {slot, k + 1, 0, 0, 0};
        // Rows of 1,000 points: k = 1234 lands at x = 0.234, y = 0.002, and z = 0.0002 from 1234 %
        // 7 = 2.
        g.gridxyz[static_cast<std::size_t>(k)] = {0.001 * (k % 1000), 0.002 * (k / 1000), 0.0001 * (k % 7), 0, 0, 0, 0, 0, 0, 0};
        g.gridwt[static_cast<std::size_t>(k)] = {w, w, 0};
        g.gridnorm[static_cast<std::size_t>(k)] = {0, 0, 1};
    }
    g.ngt = grids + datumnodes;
}

void BM_ActuatorsReadAndCombined(benchmark::State& state)
{
    const int grids = static_cast<int>(state.range(0));
    const auto file = actfile(grids);
    GridArrays g;
    surfacegrids(g, grids, 0);
    for (auto _ : state) {
        // A new context per pass, so that none starts from the counts and open units of the one
        // before; this setup is part of the measured time.
        RunContext ctx;
        setdefaults(ctx);
        resetcord(ctx.cordtab);
        ctx.runcontrol.soltype = SolType::Act;
        ctx.outopts.diagprt = 0;
        ctx.actctl.fea = FeaSel::All;
        ctx.affile.given = 1;
        ctx.affile.name = padto(file.string(), kFileLen);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr2, "", FileStatus::Scratch);
        for (int e = 1; e <= 2 * kActs; ++e) {
            const auto u = static_cast<std::size_t>(e);
            // Load case 1 gets entries 1, 6, 11 and 16, which name subcases 1, 6, 1 and 6 with
            // factors 0.5, 3, 5.5 and 8.
            ctx.alcomb.lid[u] = (e - 1) % 5 + 1;
            ctx.alcomb.caseid[u] = (e - 1) % kActs + 1;
            ctx.alcomb.factor[u] = 0.5 * e;
            ctx.alcomb.source[u] = 1;
        }
        ctx.cardcounts.alcomb = 2 * kActs;
        CaseTab tab;
        createcasetab(ctx, tab);
        readpchact(ctx, tab, g);
        const int ninput = ctx.casecnt.nactrun;
        const int nload = casecount(ctx, LoadKind::Actuator, ninput, tab.mxact);
        ResultsArray ra;
        createresults(ctx, ra, g.ngt, 1, nload, resultplanes(ctx), 0);
        ctx.io.rewind(ctx.units.scr2);
        lincomb(ctx, LoadKind::Actuator, tab, ra, nload, ninput);
        benchmark::DoNotOptimize(ra.get(ra.row(ctx, RowGroup::Act, nload, grids) + 1));
    }
    state.counters["grids_per_s"] = benchmark::Counter(static_cast<double>(grids), benchmark::Counter::kIsIterationInvariantRate);
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_ActuatorsReadAndCombined)->Arg(200000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DatumSubtraction(benchmark::State& state)
{
    const int grids = static_cast<int>(state.range(0));
    constexpr int kCases = 10, kDatumNodes = 1000;
    GridArrays g;
    surfacegrids(g, grids, kDatumNodes);
    RunContext ctx;
    setdefaults(ctx);
    resetcord(ctx.cordtab);
    ctx.outopts.diagprt = 0;
    ctx.cardcounts.nslot = 2;
    ctx.cardcounts.datum = 1;
    ctx.surftab.id[1] = 1;
    // Slot 2, where surfacegrids put the 1,000 extra nodes, carries the same id as entry 1 of
    // datumlist; the two must agree to tie those nodes to the datum.
    ctx.surftab.id[2] = ctx.datumbase;
    ctx.cardcounts.datsur = 1;
    ctx.datumlist.id[1] = ctx.datumbase;
    ctx.datumlist.first[1] = 1;
    ctx.datumlist.last[1] = 900000000;
    ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
    ResultsArray ra;
    createresults(ctx, ra, g.ngt, kCases, 0, resultplanes(ctx), 0);
    for (auto _ : state) {
        state.PauseTiming();
        // The subtraction works in place, so the values and the datum weights are set again before
        // each call. Entries count from 1 here, while gridwt counts from 0 with the datum nodes
        // after the surface grids.
        for (std::int64_t e = 1; e <= g.ngt; ++e)
            for (int lc = 1; lc <= kCases; ++lc) ra.at(ra.row(ctx, RowGroup::DistFirst, lc, e) + 3) = 1e-3 * lc;
        for (int k = grids; k < grids + kDatumNodes; ++k) g.gridwt[static_cast<std::size_t>(k)] = {1.0 / kDatumNodes, 1.0 / kDatumNodes, 0};
        state.ResumeTiming();
        subtdatum(ctx, g, ra);
        benchmark::DoNotOptimize(ra.get(ra.row(ctx, RowGroup::DistFirst, kCases, grids) + 3));
    }
    // Only the surface grids count towards the rate, not the 1,000 datum nodes.
    state.counters["grids_per_s"] = benchmark::Counter(static_cast<double>(grids), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DatumSubtraction)->Arg(1000000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace marvex
