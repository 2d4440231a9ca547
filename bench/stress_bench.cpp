// Reading a large punch file of CHEXA element stresses (the 193-term form) into nodal
// stress cases: a lens of n x n x 4 hexahedra, two static subcases, through the punch
// stress reader, its corner records and the nodal averaging. The counter "vs_linecount"
// is the ratio of that time to counting the file's lines in the same run; "cpu_s",
// "floor_cpu_s" and "vs_floor_cpu" give the same in CPU seconds against a memchr line
// count (benchfloor.hpp), which the load of a shared machine does not blur.
#include <benchmark/benchmark.h>

#include "benchfloor.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "casedata/casetab.hpp"
#include "cases/readpchstress.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "records/cordtab.hpp"
#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Generates a block of hexahedra and a matching punch file, then times the read of that file
// against counts of its lines. makelens numbers the grids and elements, stressbench_punchfile
// writes stresses for that same element list, and BM_PunchStressesToNodes passes both to
// readpchstress, so the element ids in the file are those of the lens. The lens and the file are
// shared by the iterations, while each iteration starts from a new RunContext. The results to read
// are the counters, because the framework's own time also covers the context set-up and the line
// counts.
constexpr int kStressSubcases = 2, kLayers = 4;

struct Lens {
    int n = 0;  // hexahedra per side
    GridArrays g;
    ElemTable elems;
};

// Ids start at 1 and run without gaps, fastest along i, then j, then k. With n = 2, the point (1,
// 2, 3) gets 1 + 1 + 3 * (2 + 3 * 3) = 35.
int gridid(int n, int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); }

Lens makelens(int n)
{
    Lens l;
    l.n = n;
    const int ngrid = (n + 1) * (n + 1) * (kLayers + 1);
    creategridarrays(l.g, ngrid, static_cast<std::int64_t>(n) * n * kLayers);
    for (int k = 0; k <= kLayers; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // Because the ids have no gaps, id - 1 is the entry's place, and the table comes
                // out in ascending id order.
                const auto e = static_cast<std::size_t>(gridid(n, i, j, k) - 1);
                l.g.gridtab[e] = {-1, static_cast<std::int32_t>(e + 1), 0, 0, 0};
                l.g.gridxyz[e] = {1.0 * i, 1.0 * j, 1.0 * k, 0, 45, 0, 0, 0, 0, 0};
            }
    l.g.ngt = ngrid;
    int eid = 0;
    for (int k = 0; k < kLayers; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                ElemRec r;
                r.v[0] = -1;
                r.v[1] = 8;
                r.v[2] = ++eid;
                // The corners go round the lower face and then round the upper face in the same
                // sense. With n = 2 the first element gets 1, 2, 5, 4, 10, 11, 14, 13.
                const int c[8] = {gridid(n, i, j, k),         gridid(n, i + 1, j, k),     gridid(n, i + 1, j + 1, k),
                                  gridid(n, i, j + 1, k),     gridid(n, i, j, k + 1),     gridid(n, i + 1, j, k + 1),
                                  gridid(n, i + 1, j + 1, k + 1), gridid(n, i, j + 1, k + 1)};
                for (int m = 0; m < 8; ++m) r.grid(m + 1) = c[m];
                l.elems.push_back(r);
            }
    return l;
}

std::filesystem::path stressbench_punchfile(const Lens& l)
{
    // The process id keeps the files of parallel runs apart.
    auto p = std::filesystem::temp_directory_path() / ("marvex_bench_stress_" + std::to_string(::getpid()) + ".pch");
    std::ofstream out(p);
    for (int sc = 1; sc <= kStressSubcases; ++sc) {
        out << "$TITLE   = BENCH\n$SUBTITLE=\n$LABEL   =\n$ELEMENT STRESSES\n$REAL OUTPUT\n";
        out << fmt("(A,I10)", {"$SUBCASE ID =  ", sc}) << '\n';
        out << fmt("(A,I12)", {"$ELEMENT TYPE =", 67}) << '\n';
        for (ElemView e : l.elems) {
            out << fmt("(I10,10X,I8,A)", {e.eid(), 0, "GRID CS  8 GP"}) << '\n';
            // The element line's four values and 63 lines of three make up the 193 terms. The 63
            // lines are nine groups of seven, one for the centre and one for each of the eight
            // corners.
            for (int L = 1; L <= 63; ++L) {
                const double a = 1.0e-3 * e.eid() * sc + L;
                if ((L - 1) % 7 == 0)
                    out << fmt("(A6,35X,1PE13.6,5X,E13.6)", {"-CONT-", a, -a}) << '\n';
                else
                    out << fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", a, 0.5 * a, -a}) << '\n';
            }
        }
    }
    return p;
}

void BM_PunchStressesToNodes(benchmark::State& state)
{
    const Lens lens = makelens(static_cast<int>(state.range(0)));
    const auto file = stressbench_punchfile(lens);
    double readseconds = 0.0, countseconds = 0.0, readcpu = 0.0, floorcpu = 0.0;
    for (auto _ : state) {
        RunContext ctx;
        setdefaults(ctx);
        resetcord(ctx.cordtab);
        ctx.outopts.diagprt = 0;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;
        ctx.dffile.name = padto(file.string(), kFileLen);
        // The scratch units are opened before the clock starts, so their cost stays out of the
        // read time.
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr3, "", FileStatus::Scratch);

        auto t0 = std::chrono::steady_clock::now();
        const double c0 = benchfloor::cpuseconds();
        CaseTab tab;
        createcasetab(ctx, tab);
        readpchstress(ctx, tab, lens.g, lens.elems, TensorKind::Stress);
        readcpu += benchfloor::cpuseconds() - c0;
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(benchfloor::memchrlines(file.string()));
        auto t2 = std::chrono::steady_clock::now();
        readseconds += std::chrono::duration<double>(t1 - t0).count();
        countseconds += std::chrono::duration<double>(t2 - t1).count();
        floorcpu += benchfloor::floorcpu(file.string());
        benchmark::DoNotOptimize(ctx.casecnt.ndt);
    }
    state.counters["elements"] = static_cast<double>(lens.elems.size());
    state.counters["read_s"] = readseconds / static_cast<double>(state.iterations());
    state.counters["linecount_s"] = countseconds / static_cast<double>(state.iterations());
    // Both times are sums over the iterations, so the iteration count cancels out.
    state.counters["vs_linecount"] = readseconds / countseconds;
    state.counters["cpu_s"] = readcpu / static_cast<double>(state.iterations());
    state.counters["floor_cpu_s"] = floorcpu / static_cast<double>(state.iterations());
    state.counters["vs_floor_cpu"] = readcpu / floorcpu;
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
// 40,000 hexahedra (2 x 2.6 million punch lines), and a small size for quick runs.
BENCHMARK(BM_PunchStressesToNodes)->Arg(100)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace marvex
