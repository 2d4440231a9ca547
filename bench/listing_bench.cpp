// Reading the node block of a large listing model: a generated exchange file of 1,000,000
// nodes in 10 part occurrences ("$INS:" lines), read by the listing node reader with one
// NODE surface per occurrence, so that every node is offered to every surface and its
// instance decides. Beside it, the same file counted line by line in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "model/listing_node.hpp"

namespace marvex {

namespace {

constexpr int kParts = 10;
constexpr int kPerPart = 100000;

// The static initialiser writes the file on the first call only; later calls just return the path.
// The stream closes as the lambda ends, before any caller can open the file.
const std::string& listingbench_file()
{
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() / "marvex_bench_1m.lis";
        std::ofstream out(p);
        out << " NODE OUTPUT\n";
        for (int part = 1; part <= kParts; ++part) {
            out << " $INS:Top/Part-" << part << "\n";
            for (int n = 1; n <= kPerPart; ++n) {
                // Numbers restart at 1 in every part, so node 5 occurs ten times. The second
                // coordinate carries the part: node 5 of part 3 is at 0.005, 3, 0.5.
                out << fmt_i(n, 9) << fmt_es(n * 0.001, 17, 8) << fmt_es(part * 1.0, 17, 8) << fmt_es(0.5, 17, 8)
                    << "\n";
            }
        }
        out << " END NODE\n";
        return p.string();
    }();
    return path;
}

double countlines(const std::string& file)
{
    auto t0 = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    static char buf[1 << 16];
    long long lines = 0;
    std::size_t n;
    // Each newline adds one, which gives 1,000,012 here: the nodes, ten instance lines, the header
    // and the end line.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        for (std::size_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void listingbench_setup(RunContext& ctx)
{
    ctx.outopts.diagprt = 0;
    ctx.runcontrol.feaprog = FeaProg::Abaqus;
    ctx.cardcounts.modfile = 1;
    AsmNames& a = ctx.asmnames;
    a.asmname.set(1, "Top");
    a.nasm = 1;
    for (int part = 1; part <= kParts; ++part) {
        // Name 1 is the top assembly, so part p takes name p + 1. For part 3 the set becomes {1,
        // 4}, the path Top/Part-3 of its instance line.
        a.asmname.set(static_cast<std::size_t>(part + 1), "Part-" + std::to_string(part));
        a.nasm = part + 1;
        auto s = static_cast<std::size_t>(++a.nasmset);
        a.asmsetlen[s] = 2;
        a.asmset[s][1] = 1;
        a.asmset[s][2] = part + 1;
        auto k = static_cast<std::size_t>(++ctx.cardcounts.nslot);
        ctx.surftab.id[k] = part;
        ctx.surftab.seltype[k] = 3;
        auto e = static_cast<std::size_t>(++ctx.cardcounts.surdef);
        ctx.surfrange.sid[e] = part;
        ctx.surfrange.first[e] = 1;
        // Only the lower half of each part is in range. A node numbered up to 50000 fits all ten
        // ranges by number, so the assembly set has to tell the surfaces apart.
        ctx.surfrange.last[e] = kPerPart / 2;
        ctx.surfrange.asmset[e] = static_cast<int>(s);
    }
}

void BM_ListingNodeBlock(benchmark::State& state)
{
    // Fetched ahead of the loop, so that generating the file is not timed.
    const std::string& file = listingbench_file();
    double model = 0, lines = 0;
    for (auto _ : state) {
        RunContext ctx;
        listingbench_setup(ctx);
        ctx.io.open(ctx.units.model, file, FileStatus::Old);
        // This clock covers the reader alone; the benchmark's own time also includes the setup,
        // the opening and the line count.
        auto t0 = std::chrono::steady_clock::now();
        readnodelist(ctx, {}, {});
        model += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        lines += countlines(file);
        benchmark::DoNotOptimize(ctx.model.nodcnt.total);
    }
    state.counters["seconds"] = model / static_cast<double>(state.iterations());
    // Both sums cover the same passes, so they divide directly: 2 s of reading against 0.5 s of
    // counting gives 4.
    state.counters["ratio_to_wc"] = model / lines;
}
BENCHMARK(BM_ListingNodeBlock)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace marvex
