// Reading a large NASTRAN model in full: generated bulk-data plates of 1,000,000, 3,000,000
// and 10,000,000 GRIDs with as many CQUAD4s (a square grid closed on itself, every quad on one
// PROP surface), in small and in large field, through the model read phase (include scan,
// coordinate systems, element and grid cards, node assignment), and the 1M plate also
// through the node list and the element node check. The 1M plate is read once more with a
// thousand grid, element and property notes of the deck marked by the readers and judged
// after the read: the marks cost a look-up among a few thousand pieces per grid and
// element, no set of the model's ids.
//
// Beside each read, in the same run, the same file is counted as `wc -l` counts it (large
// reads and memchr for the line ends, benchfloor.hpp): the floor a line reader cannot beat.
// The whole way of a run from its deck to "End Read Model File" is measured as well for the
// 1M and 3M plates (the 1M plate on all the cores the process may use and on one) (SOL FIT on one PROP surface of flat geometry, as a user's first run
// would be): the deck and its checks, the opening phases, the model read and the surface
// set-up, each with CPU and wall seconds, and the whole against the line count.
//
// Every read reports its CPU seconds, all threads together (the machine is shared, so wall
// time swings with its load; the wall seconds are given too: the reader has the pages of
// its record arrays backed on other cores, so its wall time can be below its CPU time),
// its ratio to that floor in CPU time and the peak
// resident memory of the read (the process's high-water mark is reset before it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "benchfloor.hpp"
#include "benchplates.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/checkoptions.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "driver/driverstate.hpp"
#include "driver/modelrefs.hpp"
#include "driver/readmodel.hpp"
#include "driver/rundriver.hpp"
#include "driver/surfsetup.hpp"
#include "run/deckrefs.hpp"
#include "run/stop.hpp"
#include "model/chkelemgrids.hpp"
#include "model/nodelist.hpp"

namespace marvex {

namespace {

using benchplates::Plate;

const std::string& modelbench_platefile(Plate p) { return benchplates::platefile(p); }

// The process's peak resident memory: reset the high-water mark, read it back in MB.
void resetpeak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double peakmb()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
    }
    std::fclose(f);
    return kb / 1024.0;
}

void modelbench_setup(RunContext& ctx, const std::string& file)
{
    ctx.outopts.diagprt = 0;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.cardcounts.modfile = 1;
    ctx.cardcounts.nslot = 1;
    ctx.surftab.id[1] = 1;
    ctx.surftab.seltype[1] = 1;
    ctx.surftab.pretol[1] = static_cast<double>(0.001f);
    ctx.cardcounts.surdef = 1;
    ctx.surfrange.sid[1] = 1;
    ctx.surfrange.first[1] = 1;
    ctx.surfrange.last[1] = 1;
    ctx.io.open(ctx.units.model, file, FileStatus::Old);
}

void BM_CountLines(benchmark::State& state)
{
    const std::string& file = modelbench_platefile({1000, false});
    long long lines = 0;
    for (auto _ : state) {
        double s = benchfloor::floorcpu(file, &lines);
        state.SetIterationTime(s);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// The deck's fields that name the model, for the judged read: `n` grids, `n` element ids
// and `n` property ranges spread over the plate's ids (every one the plate holds, so the
// run goes on), as notes of the deck's table; each grid and element the read meets is
// looked up among their pieces, and the notes are judged after the read.
void modelbench_notes(RunContext& ctx, Plate p, int n)
{
    static const RefRow grid{"SURDEF", 1, 3, RefKind::Grid}, prop{"SURDEF", 1, 3, RefKind::Property},
        elem{"SURDEF", 1, 3, RefKind::Element};
    const std::int64_t ids = static_cast<std::int64_t>(p.side) * p.side;
    auto add = [&](const RefRow& row, std::int64_t first, std::int64_t last) {
        RefNote note;
        note.row = &row;
        note.line = static_cast<std::int64_t>(ctx.deckrefs.notes.size()) + 1;
        note.place = {1, 3, 17, 24};
        note.first = first;
        note.last = last;
        note.card = "SURDEF";
        ctx.deckrefs.notes.push_back(note);
    };
    for (int k = 0; k < n; ++k) {
        const std::int64_t id = 1 + (static_cast<std::int64_t>(k) * 7919 % ids);
        add(grid, id, id);
        add(elem, id, std::min(ids, id + 10));
        add(prop, 1, 1 + k);  // the plate's one property, and ids it does not have beside it
    }
}

void readmodelbench(benchmark::State& state, Plate p, bool tolist, int notes = 0)
{
    const std::string& file = modelbench_platefile(p);
    long long lines = 0;
    benchfloor::floorcpu(file, &lines);  // the file in the page cache, as for the reads
    double floor = 0, cpu = 0, wall = 0, peak = 0;
    int runs = 0;
    int kept = 0, nodes = 0;
    for (auto _ : state) {
        floor += benchfloor::floorcpu(file, &lines);
        resetpeak();
        double base = peakmb();
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = benchfloor::cpuseconds();
        {
            RunContext ctx;
            modelbench_setup(ctx, file);
            modelbench_notes(ctx, p, notes);
            ModelTables tables;
            readmodel(ctx, tables);
            if (notes > 0) judgemodel(ctx);
            if (tolist) {
                std::vector<NodeRec> list = loadnodes(ctx);
                chkelemgrids(ctx, tables.elemtab, list);
            }
            kept = ctx.model.elmcnt.total;
            nodes = ctx.model.nodcnt.total;
            peak = std::max(peak, peakmb() - base);
        }
        const double c = benchfloor::cpuseconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(c);
        cpu += c;
        ++runs;
    }
    state.counters["cpu_s"] = cpu / runs;
    state.counters["cpu_s_per_Mgrid"] = cpu / runs / (static_cast<double>(p.side) * p.side / 1e6);
    state.counters["wall_s"] = wall / runs;
    state.counters["floor_cpu_s"] = floor / runs;
    state.counters["vs_floor_cpu"] = cpu / floor;
    state.counters["peak_MB"] = peak;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["kept_elements"] = kept;
    state.counters["node_records"] = nodes;
}

// A folder with the deck of a plate run and its one-grid displacement file.
std::string platedeck(Plate p)
{
    auto dir = std::filesystem::temp_directory_path() / ("marvex_bench_deck_" + std::to_string(p.side));
    std::filesystem::create_directories(dir);
    {
        std::ofstream deck(dir / "plate.dat");
        deck << "$ plate read and set-up\nOUTNAME%plate\nSOL     FIT     0.6328  SAG     LIN\n"
                "FEAPROG NASTRAN MM      PATRAN\nOPTPROG CODEV   MM\nMODFILE%" << modelbench_platefile(p) << "\n"
                "DFFILE% plate.pch\nDIAGPRT STD\nSURFACE 1       PLATE   PROP    0\nSURDEF  1       1\n"
                "SURGEOM 1       FLAT\nFITPOLY 1       ZRN     4       4       2.\nPARAM   NODATA  YES\n";
        std::ofstream pch(dir / "plate.pch");
        pch << "$TITLE   = ONE GRID\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS\n$REAL OUTPUT\n$SUBCASE ID =           1\n"
               "         1       G      0.000000E+00      0.000000E+00      1.000000E-04\n"
               "-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00\n";
    }
    return dir.string();
}

double wallseconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void decktosetupbench(benchmark::State& state, Plate p, bool onecore = false)
{
    benchplates::Cores cores(onecore);
    const std::string& file = modelbench_platefile(p);
    const std::string dir = platedeck(p);
    long long lines = 0;
    benchfloor::floorcpu(file, &lines);  // the file in the page cache, as for the run
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    double floorcpu = 0, floorwall = 0, readcpu = 0, readwall = 0, setcpu = 0, setwall = 0, wholecpu = 0, wholewall = 0;
    int runs = 0;
    std::int64_t entries = 0;
    for (auto _ : state) {
        const double f0 = benchfloor::cpuseconds(), fw0 = wallseconds();
        benchfloor::floorcpu(file, &lines);
        floorcpu += benchfloor::cpuseconds() - f0;
        floorwall += wallseconds() - fw0;
        const double c0 = benchfloor::cpuseconds(), w0 = wallseconds();
        double c1 = c0, w1 = w0, c2 = c0, w2 = w0;
        {
            RunContext ctx;
            ctx.args = {"plate.dat"};
            DriverState ds;
            try {
                setdefaults(ctx);
                ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
                readdeck(ctx);
                checkoptions(ctx);
                if (!openingphases(ctx, ds)) throw RunStop{};
                c1 = benchfloor::cpuseconds();
                w1 = wallseconds();
                readmodel(ctx, ds.model, &ds.banner);
                ds.sizes.nelem = ds.model.nelem;
                ds.sizes.ngrid = ds.model.ngrid;
                c2 = benchfloor::cpuseconds();
                w2 = wallseconds();
                surfsetup(ctx, ds);
            } catch (const RunStop&) {
                state.SkipWithError("the plate run stopped");
                break;
            }
            entries = ds.grids.ngt;
            const double c3 = benchfloor::cpuseconds(), w3 = wallseconds();
            readcpu += c2 - c1;
            readwall += w2 - w1;
            setcpu += c3 - c2;
            setwall += w3 - w2;
            wholecpu += c3 - c0;
            wholewall += w3 - w0;
            state.SetIterationTime(c3 - c0);
            ctx.io.closeall();
        }
        ++runs;
    }
    std::filesystem::current_path(home);
    if (runs == 0) return;
    const double mgrid = static_cast<double>(p.side) * p.side / 1e6;
    state.counters["read_cpu_s"] = readcpu / runs;
    state.counters["read_wall_s"] = readwall / runs;
    state.counters["setup_cpu_s"] = setcpu / runs;
    state.counters["setup_wall_s"] = setwall / runs;
    state.counters["whole_cpu_s"] = wholecpu / runs;
    state.counters["whole_wall_s"] = wholewall / runs;
    state.counters["whole_cpu_s_per_Mgrid"] = wholecpu / runs / mgrid;
    state.counters["setup_to_read_cpu"] = setcpu / readcpu;
    state.counters["setup_to_read_wall"] = setwall / readwall;
    state.counters["floor_cpu_s"] = floorcpu / runs;
    state.counters["floor_wall_s"] = floorwall / runs;
    state.counters["whole_vs_floor_cpu"] = wholecpu / floorcpu;
    state.counters["whole_vs_floor_wall"] = wholewall / floorwall;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["threads"] = cores.count();
    state.counters["read_setup_wall_s"] = (readwall + setwall) / runs;
    state.counters["read_setup_vs_floor_wall"] = (readwall + setwall) / floorwall;
}

void BM_DeckToSetup1M(benchmark::State& state) { decktosetupbench(state, {1000, false}); }
void BM_DeckToSetup1MOneCore(benchmark::State& state) { decktosetupbench(state, {1000, false}, true); }
void BM_DeckToSetup3M(benchmark::State& state) { decktosetupbench(state, {1732, false}); }

void BM_ReadModel1M(benchmark::State& state) { readmodelbench(state, {1000, false}, false); }
void BM_ReadModel1MJudged(benchmark::State& state) { readmodelbench(state, {1000, false}, false, 1000); }
void BM_ReadModel1MLarge(benchmark::State& state) { readmodelbench(state, {1000, true}, false); }
void BM_ReadModel1MWithNodeList(benchmark::State& state) { readmodelbench(state, {1000, false}, true); }
void BM_ReadModel3M(benchmark::State& state) { readmodelbench(state, {1732, false}, false); }
void BM_ReadModel3MLarge(benchmark::State& state) { readmodelbench(state, {1732, true}, false); }
// Growth to ten million grids (a 1.1 GB file, written on the first run).
void BM_ReadModel10M(benchmark::State& state) { readmodelbench(state, {3163, false}, false); }

}  // namespace

BENCHMARK(BM_CountLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeckToSetup1M)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_DeckToSetup1MOneCore)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_DeckToSetup3M)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_ReadModel1M)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_ReadModel1MJudged)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_ReadModel1MLarge)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_ReadModel1MWithNodeList)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_ReadModel3M)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ReadModel3MLarge)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ReadModel10M)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace marvex
