// Reading a large NASTRAN model in full: a generated bulk-data file of 1,000,000 GRIDs and
// 1,000,000 CQUAD4s (a 1000 x 1000 grid closed on itself, every quad on one PROP surface)
// through the model read phase (include scan, coordinate systems, element and grid cards,
// node assignment), and the same through the node list and the element node check. Beside
// them, the file read line by line as `wc -l` does, in the same run; the model read reports
// its time as a ratio to that.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "driver/readmodel.hpp"
#include "model/chkelemgrids.hpp"
#include "model/nodelist.hpp"

using namespace marvex;

namespace {

constexpr int kSide = 1000;  // grids per side: kSide * kSide grids and as many quads

std::string field(long long v)
{
    return fmt_i(v, 8);
}

const std::string& modelfile()
{
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() / "marvex_bench_1m.bdf";
        std::ofstream out(p);
        out << "$ generated: " << kSide * kSide << " GRIDs and CQUAD4s\nBEGIN BULK\n";
        auto id = [](int i, int j) { return static_cast<long long>(i % kSide) * kSide + j % kSide + 1; };
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                out << "GRID    " << field(id(i, j)) << "        " << fmt_f(i * 0.01, 8, 4) << fmt_f(j * 0.01, 8, 4)
                    << "      0.\n";
            }
        }
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                out << "CQUAD4  " << field(id(i, j)) << "       1" << field(id(i, j)) << field(id(i + 1, j))
                    << field(id(i + 1, j + 1)) << field(id(i, j + 1)) << "\n";
            }
        }
        out << "ENDDATA\n";
        return p.string();
    }();
    return path;
}

// Lines of the file counted as wc -l counts them: large reads, newlines counted.
double countlines(const std::string& file, long long& lines)
{
    auto t0 = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    static char buf[1 << 16];
    lines = 0;
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    }
    std::fclose(f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void setup(RunContext& ctx)
{
    ctx.outopts.diagprt = 0;
    ctx.runcontrol.feaprog = 1;
    ctx.cardcounts.modfile = 1;
    ctx.cardcounts.nslot = 1;
    ctx.surftab.id[1] = 1;
    ctx.surftab.seltype[1] = 1;
    ctx.surftab.pretol[1] = static_cast<double>(0.001f);
    ctx.cardcounts.surdef = 1;
    ctx.surfrange.sid[1] = 1;
    ctx.surfrange.first[1] = 1;
    ctx.surfrange.last[1] = 1;
    ctx.io.open(ctx.units.model, modelfile(), FileStatus::Old);
}

void BM_CountLines(benchmark::State& state)
{
    long long lines = 0;
    for (auto _ : state) {
        double s = countlines(modelfile(), lines);
        state.SetIterationTime(s);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void readmodelbench(benchmark::State& state, bool tolist)
{
    long long lines = 0;
    double wc = countlines(modelfile(), lines);
    double total = 0;
    int runs = 0;
    int kept = 0, nodes = 0;
    for (auto _ : state) {
        RunContext ctx;
        setup(ctx);
        auto t0 = std::chrono::steady_clock::now();
        ModelTables tables;
        readmodel(ctx, tables);
        if (tolist) {
            std::vector<NodeRec> list = loadnodes(ctx);
            chkelemgrids(ctx, tables.elemtab, list);
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        ++runs;
        kept = ctx.model.elmcnt.total;
        nodes = ctx.model.nodcnt.total;
    }
    state.counters["seconds"] = total / runs;
    state.counters["wc_seconds"] = wc;
    state.counters["ratio_to_wc"] = total / runs / wc;
    state.counters["kept_elements"] = kept;
    state.counters["node_records"] = nodes;
}

void BM_ReadModel1M(benchmark::State& state)
{
    readmodelbench(state, false);
}

void BM_ReadModel1MWithNodeList(benchmark::State& state)
{
    readmodelbench(state, true);
}

}  // namespace

BENCHMARK(BM_CountLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadModel1M)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_ReadModel1MWithNodeList)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
