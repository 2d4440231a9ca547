// The run database of a model with a million grid entries and a million elements (about
// 330 MB): writing it and reading it back into a fresh run, against one plain block write
// and one block read of the same number of bytes through the same channel table. The
// database should stay within 1.5 times of the plain transfer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "eqngen/dr3db.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Compares the run database with a bare transfer of similar size. Dr3benchModel fills one large
// model, which dr3benchmodel shares between the two benchmarks, and gives them a temporary
// directory. BM_Dr3DbWriteAndRead writes the model and loads it into a new context and new arrays;
// BM_Dr3DbPlainTransfer moves one block through the model's own channel table.
constexpr std::int32_t kDr3benchRows = 1000000;

struct Dr3benchModel {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    Dr3Dims dims;
    // The process id keeps two runs at the same time out of each other's files.
    std::string dir = (std::filesystem::temp_directory_path() / ("marvex_bench_dr3_" + std::to_string(::getpid()))).string();

    Dr3benchModel()
    {
        std::filesystem::create_directories(dir);
        setdefaults(ctx);
        resetcord(ctx.cordtab);
        ctx.jobname = padto(dir + "/job", kFileLen);
        creategridarrays(g, kDr3benchRows, kDr3benchRows);
        for (std::int32_t k = 0; k < kDr3benchRows; ++k) {
            const auto r = static_cast<std::size_t>(k);
            g.gridtab[r] = {1, k + 1, 0, 0, 0};
            g.gridxyz[r][0] = 0.001 * k;
            g.gridwt[r] = {1e-6, 1e-6, 0.0};
        }
        g.ngt = kDr3benchRows;
        // Room for eight values per element, which is the length of the record built below: four
        // leading values and four grid numbers.
        elems.reserve(kDr3benchRows, 8 * static_cast<std::size_t>(kDr3benchRows));
        for (std::int32_t e = 0; e < kDr3benchRows; ++e) {
            ElemRec r;
            r.v = {1, 4, e + 1, 1, e + 1, e + 2, e + 3, e + 4};
            elems.push_back(r);
        }
        ctx.model.nodcnt.total = kDr3benchRows;
        ctx.model.elmcnt.total = kDr3benchRows;
        dims.w = {kDr3benchRows, kDr3benchRows, 1, 1, 18, 28, 1, 1};
    }
    ~Dr3benchModel() { std::filesystem::remove_all(dir); }
};

Dr3benchModel& dr3benchmodel()
{
    // Built on first use and destroyed at program exit, so the directory lasts through both
    // benchmarks; the destructor then removes it with its files.
    static Dr3benchModel m;
    return m;
}

void BM_Dr3DbWriteAndRead(benchmark::State& state)
{
    Dr3benchModel& m = dr3benchmodel();
    // Must be the name writedr3file derives from ctx.jobname, because the read below opens this
    // path.
    const std::string file = m.dir + "/job_dr3.sdb";
    for (auto _ : state) {
        writedr3file(m.ctx, m.dims, m.g, m.elems);
        RunContext fresh;
        setdefaults(fresh);
        GridArrays g;
        ElemTable elems;
        // The dimensions come from the file and are passed on to readdr3db, which reads from the
        // same channel; the close has to wait until then.
        const Dr3Dims d = opendr3file(fresh, file);
        readdr3db(fresh, fresh.units.sdb, file, d, g, elems);
        fresh.io.close(fresh.units.sdb);
        benchmark::DoNotOptimize(g.gridtab.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 *
                            (15480354 + dr3arraybytes(m.dims)));
}

void BM_Dr3DbPlainTransfer(benchmark::State& state)
{
    Dr3benchModel& m = dr3benchmodel();
    const std::string file = m.dir + "/plain.bin";
    // Filled with ones before timing, so the block's memory is already in place when the first
    // write starts.
    std::vector<unsigned char> block(static_cast<std::size_t>(15478586 + dr3arraybytes(m.dims)), 1);
    for (auto _ : state) {
        m.ctx.io.open(98, file, FileStatus::Replace, FileForm::Unformatted);
        m.ctx.io.setrecordmarker(98, 4);
        m.ctx.io.writerec(98, block.data(), block.size());
        m.ctx.io.close(98);
        std::vector<unsigned char> back;
        m.ctx.io.open(98, file, FileStatus::Old, FileForm::Unformatted);
        // The marker width is set again after reopening and has to equal the one used for writing.
        m.ctx.io.setrecordmarker(98, 4);
        m.ctx.io.readrecord(98, back);
        m.ctx.io.close(98);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(block.size()));
}

}  // namespace

BENCHMARK(BM_Dr3DbWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Dr3DbPlainTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace marvex
