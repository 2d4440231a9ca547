// The report writers on generated data of realistic size:
//  - the displacement exports of 1,000,000 grid entries in 10 cases (NASTRAN punch and
//    PATRAN files), beside the same lines formatted through the I/O module into memory
//    ("vs_format": how far the export is from the cost of formatting its numbers);
//  - the nodal racking table of 1,000,000 entries (a parent of 500,000 and 100 segments
//    of 5,000) in 10 cases, with the memory it takes beyond the results array;
//  - the displacement summary (code 2, both summary files) of 999 slots of 3 entries at
//    100 and at 1,000 cases: linear in the cases, the time ratio of the two stays near 10.
// Seconds are per case; CPU time of the process is reported beside wall time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "benchfloor.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "records/cordtab.hpp"
#include "report/dispsum.hpp"
#include "report/writdisp.hpp"
#include "report/writrackrb.hpp"
#include "report/writracknod.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "fitviews/resultsview.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

// Heap bytes in use and their peak while a measurement asks for them.
namespace {
// Gate for the two counters below: the replaced operators count a block only while this is true,
// so set-up code runs uncounted.
std::atomic<bool> heaptrack{false};
// heapnow is the net change in bytes since it was last set to zero, not the whole heap; heappeak
// is the highest value it reached.
std::atomic<long long> heapnow{0}, heappeak{0};
}  // namespace

// Replaces the global allocator for the whole program; the default array forms of new and delete
// forward to these, so vectors and strings are counted as well. Sizes come from
// malloc_usable_size, which includes malloc's rounding up and lets delete find the same figure
// from the pointer alone.
void* operator new(std::size_t n)
{
    // malloc(0) may return null, which the next line would take for a failed allocation, so an
    // empty request asks for one byte.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    if (heaptrack.load(std::memory_order_relaxed)) {
        // The atomic += returns the total just after this block was added, so each thread compares
        // its own exact total with the peak.
        const long long now = heapnow += static_cast<long long>(malloc_usable_size(p));
        long long peak = heappeak.load();
        // A failed exchange reloads peak with the current value; the loop ends once this total is
        // stored or another thread has recorded one at least as high.
        while (now > peak && !heappeak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}
void operator delete(void* p) noexcept
{
    // The size has to be read before free, while the block still exists. A block that was
    // allocated before tracking began is subtracted too.
    if (p != nullptr && heaptrack.load(std::memory_order_relaxed)) heapnow -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
// The compiler may call the sized form instead; forwarding it keeps the count the same for both.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

using namespace marvex;

namespace {

// The process id in the name keeps two benchmark processes running at once out of each other's
// files. The caller removes the directory when it has finished.
std::filesystem::path benchdir(const char* what)
{
    auto p = std::filesystem::temp_directory_path() / ("marvex_bench_" + std::string(what) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
}

void runsetup(RunContext& ctx, const std::filesystem::path& dir)
{
    // The defaults go in first so that the settings below stand over them.
    setdefaults(ctx);
    resetcord(ctx.cordtab);
    ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
    ctx.jobname = padto((dir / "bench").string(), kFileLen);
    ctx.outopts.diagprt = 0;
    ctx.unitnames[0] = "mm";
}

// Rows are numbered from 1, as the cases are, and dist must have its ndt rows before row() is
// used.
void casetable(CaseTab& tab, std::int64_t ndt)
{
    tab.dist.assign(static_cast<std::size_t>(ndt), CaseRow{});
    for (std::int64_t c = 1; c <= ndt; ++c) {
        tab.row(static_cast<int>(c)).subcase = static_cast<int>(c);
        tab.row(static_cast<int>(c)).srctype = 1;
        tab.row(static_cast<int>(c)).scaleinp = 1.0;
    }
}

// Needs g.ngt set and an array created with its first planes present. The values repeat every
// 1,000 entries and grow with the case: in case 1, entry 1 gives a = 2e-6, entry 999 gives 1e-3
// and entry 1000 gives 1e-6. The + 1 keeps a from ever being zero.
void fillresults(ResultsArray& ra, const GridArrays& g)
{
    for (std::int64_t c = 1; c <= ra.ndt; ++c)
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            double* u = sixvalues(ra, false, c, e);
            const double a = 1e-6 * static_cast<double>(e % 1000 + 1) * static_cast<double>(c);
            u[0] = a;
            u[1] = -0.5 * a;
            u[2] = 2 * a;
            u[3] = 1e-3 * a;
            u[4] = -2e-3 * a;
            u[5] = 3e-4 * a;
        }
}

constexpr std::int64_t kEntries = 1000000;
constexpr std::int64_t kExportCases = 10;

// The context, results array and case table are built anew in each iteration. The counters come
// from the clocks read around writdisp, so they leave out this set-up and the formatting floor,
// both of which are inside the time the benchmark library itself reports.
void BM_WritdispPunchPatran(benchmark::State& state)
{
    const auto dir = benchdir("writdisp");
    GridArrays g;
    creategridarrays(g, kEntries, 1);
    for (std::int64_t e = 0; e < kEntries; ++e) {
        const auto ie = static_cast<std::size_t>(e);
        g.gridtab[ie] = {1, static_cast<int>(e + 1), 0, 0, 0};
        g.gridxyz[ie] = {0.001 * static_cast<double>(e), 0.002 * static_cast<double>(e % 977), 0, 0, 0, 0, 0, 0, 0, 0};
        g.gridwt[ie] = {1.0 / kEntries, 1.0 / kEntries, 0};
    }
    // fillresults walks entries 1 to ngt, so this has to be set before it is called.
    g.ngt = kEntries;
    const RunStamp stamp{"Kortelund, Inc.", " Marvex ", "Version = bench", "17-Dec-2026", "12:00:00"};
    double wall = 0.0, cpu = 0.0, formatcpu = 0.0;
    for (auto _ : state) {
        RunContext ctx;
        runsetup(ctx, dir);
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.runcontrol.feapost = FeaPost::Patran;
        ctx.outopts.dis = 1;
        ResultsArray ra;
        std::array<bool, kRecordValues> planes{};
        for (int k = 0; k < 12; ++k) planes[static_cast<std::size_t>(k)] = true;
        createresults(ctx, ra, kEntries, kExportCases, 0, planes, 0);
        fillresults(ra, g);
        CaseTab tab;
        casetable(tab, kExportCases);

        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = benchfloor::cpuseconds();
        writdisp(ctx, DispExport::Modified, DispExportData{g, ra, tab, stamp});
        cpu += benchfloor::cpuseconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        // The floor: the same four lines per entry and case formatted into memory.
        const double f0 = benchfloor::cpuseconds();
        std::size_t chars = 0;
        for (std::int64_t c = 1; c <= kExportCases; ++c)
            for (std::int64_t e = 1; e <= kEntries; ++e) {
                const double* u = sixvalues(ra, false, c, e);
                const int id = static_cast<int>(e);
                // By their format widths the four lines take 73, 13, 72 and 72 characters, 230 per
                // entry and case, or about 2.3e9 for the 10 million pairs. Only the lengths are
                // summed; no line is kept.
                chars += fmt("(I8,1P,5E13.5)", {id, u[0], u[1], u[2], u[3], u[4]}).size();
                chars += fmt("(1P,E13.5)", {u[5]}).size();
                chars += fmt("(2X,I8,7X,'G',5X,1P,E13.6,5X,E13.6,5X,E13.6)", {id, u[0], u[1], u[2]}).size();
                chars += fmt("('-CONT-',17X,1P,E13.6,5X,E13.6,5X,E13.6)", {u[3], u[4], u[5]}).size();
            }
        // Makes the sum count as used, so the compiler can't drop the formatting.
        benchmark::DoNotOptimize(chars);
        formatcpu += benchfloor::cpuseconds() - f0;
        ctx.io.closeall();
    }
    std::filesystem::remove_all(dir);
    // Counts cases, not iterations: one iteration gives 10.
    const double runs = static_cast<double>(state.iterations()) * kExportCases;
    state.counters["s_per_case"] = wall / runs;
    state.counters["cpu_per_case"] = cpu / runs;
    state.counters["format_cpu_per_case"] = formatcpu / runs;
    // Both sums cover the same cases, so no division by runs is needed; 2.0 would mean the export
    // takes twice the CPU time of the formatting.
    state.counters["vs_format"] = cpu / formatcpu;
}
BENCHMARK(BM_WritdispPunchPatran)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Writracknod(benchmark::State& state)
{
    const auto dir = benchdir("racknod");
    constexpr int kSegs = 100;
    // 1,000,000 / 2 / 100 = 5,000 exactly; the slot formula below relies on there being no
    // remainder.
    constexpr std::int64_t kPerSeg = kEntries / 2 / kSegs;
    double wall = 0.0, cpu = 0.0, extra = 0.0;
    for (auto _ : state) {
        RunContext ctx;
        runsetup(ctx, dir);
        // Slot 1 is the parent and segment m has slot m + 1, so the segments take slots 2 to 101.
        const int nslot = 1 + kSegs;
        ctx.cardcounts.nslot = nslot;
        ctx.cardcounts.nsurf = 1;
        ctx.cardcounts.nseg = kSegs;
        ctx.surftab.pairing[1] = 1;
        for (int s = 1; s <= nslot; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = s;
        for (int m = 1; m <= kSegs; ++m) ctx.segtab.parent[static_cast<std::size_t>(m)] = 1;
        GridArrays g;
        creategridarrays(g, kEntries, 1);
        // Parent entries first (the nodes of every segment), then each segment's own.
        for (std::int64_t k = 0; k < kEntries / 2; ++k) {
            const auto ip = static_cast<std::size_t>(k), is = static_cast<std::size_t>(k + kEntries / 2);
            // Runs of 5,000 nodes go to one segment: k = 0 to 4999 gives slot 2, and the last, k =
            // 499,999, gives 2 + 99 = 101.
            const int seg = 2 + static_cast<int>(k / kPerSeg);
            const double x = static_cast<double>(k % 1000), y = static_cast<double>(k / 1000);
            g.gridtab[ip] = {1, static_cast<int>(k + 1), 0, 0, 0};
            g.gridtab[is] = {seg, static_cast<int>(k + 1), 0, 0, 0};
            // Both entries of a node carry the same grid number and position, on a lattice of
            // 1,000 by 500 points.
            g.gridxyz[ip] = g.gridxyz[is] = {x, y, 0, 0, 0, x, y, 0, 0, 0};
            // The last field is the partner's entry number, counted from 1: entry 1 points to
            // 500,001, and that entry points back to 1.
            g.segxref[ip] = {1, 1, 0, static_cast<int>(k + 1 + kEntries / 2)};
            g.segxref[is] = {2, 1, seg, static_cast<int>(k + 1)};
        }
        g.ngt = kEntries;
        ResultsArray ra;
        std::array<bool, kRecordValues> planes{};
        for (int k = 0; k < 12; ++k) planes[static_cast<std::size_t>(k)] = true;
        createresults(ctx, ra, kEntries, kExportCases, 0, planes, 0);
        fillresults(ra, g);
        CaseTab tab;
        casetable(tab, kExportCases);
        RbRes rb;
        rb.dist.create(nslot, kExportCases);
        for (int s = 1; s <= nslot; ++s)
            for (std::int64_t c = 1; c <= kExportCases; ++c) rb.dist.at(s, c) = {1e-3 * s, 0, -1e-3 * c, 1e-5, 0, 2e-6 * s};
        RbSet rackrb;
        // Runs ahead of the timed part because writracknod takes rackrb as an input.
        writrackrb(ctx, RackStage::AsRead, rb, "A", "B", false, rackrb);
        ctx.io.open(ctx.units.racknod, (dir / "bench_rack_nod.csv").string(), FileStatus::Unknown);

        // Zeroed only after the results array and tables exist, so the peak holds just what
        // writracknod adds. The flag goes on last, once both counters are clear.
        heapnow = 0;
        heappeak = 0;
        heaptrack = true;
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = benchfloor::cpuseconds();
        writracknod(ctx, g, ra, tab, rb, rackrb, true);
        cpu += benchfloor::cpuseconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        heaptrack = false;
        extra += static_cast<double>(heappeak.load());
        ctx.io.closeall();
    }
    std::filesystem::remove_all(dir);
    const double runs = static_cast<double>(state.iterations());
    // Here runs counts iterations alone, so the times are divided by the cases separately; the
    // memory peak below is not, as it belongs to the whole call.
    state.counters["s_per_case"] = wall / runs / kExportCases;
    state.counters["cpu_per_case"] = cpu / runs / kExportCases;
    state.counters["extra_MB"] = extra / runs / 1e6;
    // 1,000,000 entries x 10 cases x 12 planes x 8 bytes = 960 MB, the figure to hold extra_MB
    // against.
    state.counters["results_MB"] = static_cast<double>(kEntries * kExportCases * 12 * 8) / 1e6;
}
BENCHMARK(BM_Writracknod)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// All data is built once, before the loop; an iteration only reopens the two files and writes
// them. The case count comes from the benchmark's argument.
void BM_DispsumCode2(benchmark::State& state)
{
    const auto dir = benchdir("dispsum");
    const std::int64_t ndt = state.range(0);
    constexpr int kSlots = 999, kPerSlot = 3;
    RunContext ctx;
    runsetup(ctx, dir);
    ctx.cardcounts.nslot = kSlots;
    GridArrays g;
    creategridarrays(g, kSlots * kPerSlot, 1);
    for (int s = 1; s <= kSlots; ++s) {
        ctx.surftab.id[static_cast<std::size_t>(s)] = s;
        for (int k = 0; k < kPerSlot; ++k) {
            // Entries of a slot lie together: slot 2 with k = 0 gives index 3 and grid number 4.
            const auto ie = static_cast<std::size_t>((s - 1) * kPerSlot + k);
            g.gridtab[ie] = {s, static_cast<int>(ie + 1), 0, 0, 0};
            g.gridxyz[ie] = {static_cast<double>(k), 1.0, 0, 1, 0, static_cast<double>(k), 1.0, 0, 1, 0};
            g.gridnorm[ie] = {0, 0, 1};
            // The three weights of a slot add up to 1.
            g.gridwt[ie] = {1.0 / kPerSlot, 1.0 / kPerSlot, 0};
        }
    }
    g.ngt = kSlots * kPerSlot;
    ResultsArray ra;
    std::array<bool, kRecordValues> planes{};
    for (int k = 0; k < 12; ++k) planes[static_cast<std::size_t>(k)] = true;
    createresults(ctx, ra, g.ngt, ndt, 0, planes, 0);
    fillresults(ra, g);
    CaseTab tab;
    casetable(tab, ndt);
    RbRes rb;
    rb.dist.create(kSlots, ndt);
    CurvRes curv;
    curv.create(kSlots, ndt);
    const std::vector<std::array<double, 3>> fitaxes;
    const RunStamp stamp{"Kortelund, Inc.", " Marvex ", "Version = bench", "17-Dec-2026", "12:00:00"};
    ctx.outopts.sum1 = ctx.outopts.sum2 = 1;
    double wall = 0.0;
    for (auto _ : state) {
        ctx.io.open(ctx.units.sum1, (dir / "bench_sum1.csv").string(), FileStatus::Unknown);
        ctx.io.open(ctx.units.sum2, (dir / "bench_sum2.csv").string(), FileStatus::Unknown);
        const auto t0 = std::chrono::steady_clock::now();
        dispsum(ctx, SumKind::Modified, DispSumData{g, ra, tab, rb, curv, fitaxes, stamp});
        // The closes are inside the timed span, so output still buffered at that point is paid
        // for; the opens are outside it.
        ctx.io.close(ctx.units.sum1);
        ctx.io.close(ctx.units.sum2);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ctx.io.closeall();
    std::filesystem::remove_all(dir);
    // Dividing by ndt makes the 100-case and 1,000-case figures directly comparable: linear growth
    // leaves them level.
    state.counters["s_per_case"] = wall / static_cast<double>(state.iterations()) / static_cast<double>(ndt);
}
BENCHMARK(BM_DispsumCode2)->Arg(100)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
