// Reading linear optics models from a LOM file of 20 surface slots and 80 system rows:
// every model of the run read in turn, as the system analysis does, with 100 and with
// 1000 models in the file. The time per model should be the same at both sizes: the file
// is indexed once per run and each model goes straight to its block.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "syswfe/lomfile.hpp"
#include "syswfe/syspoly.hpp"

namespace marvex {

namespace {

constexpr int kSyswfebenchSlots = 20;

struct SyswfeBenchRun {
    RunContext ctx;
    SysColumns cols;
    LomModel lom;
    std::filesystem::path file;
    std::string screen;

    explicit SyswfeBenchRun(int models)
    {
        ctx.io.capturescreen(&screen);
        ctx.cardcounts.nsurf = kSyswfebenchSlots;
        for (int s = 1; s <= kSyswfebenchSlots; ++s) ctx.surftab.opticid[static_cast<std::size_t>(s)] = s;
        ctx.paramcopy.wfebias = ctx.paramcopy.wfetilt = 1;
        // ZRN with N 11 and M 9: 40 terms, 80 system rows.
        cols = syscolumns(ctx, 10, 11, 9);
        lom.create(kSyswfebenchSlots, cols.ncol, 1);
        for (std::size_t i = 0; i < lom.rb.size(); ++i) lom.rb[i] = 1.0e-3 * static_cast<double>(i % 97) - 0.05;
        ctx.syswfe.lomnrb.assign(kSyswfebenchSlots + 1, 7);
        ctx.syswfe.lomnpol.assign(kSyswfebenchSlots + 1, 0);
        ctx.syswfe.lomattr.assign(static_cast<std::size_t>(models), {});
        file = std::filesystem::temp_directory_path() /
               ("marvex_bench_lom_" + std::to_string(::getpid()) + "_" + std::to_string(models) + ".csv");
        ctx.io.open(ctx.units.wfelom, file.string(), FileStatus::Unknown);
        RunBanner banner{"2020R1e", "MARVEX", "Marvex Optics", "Version = 2020R1e", "17-Dec-2026", "10:11:12"};
        for (int l = 1; l <= models; ++l) {
            ctx.syspairs.push_back({l, 1});
            writelom(ctx, banner, cols, LomId{l, l, 1}, {}, lom);
        }
        ctx.io.close(ctx.units.wfelom);
        ctx.io.open(ctx.units.lom, file.string(), FileStatus::Old);
    }
    ~SyswfeBenchRun() { std::filesystem::remove(file); }
};

void BM_ReadlomEveryModel(benchmark::State& state)
{
    const int models = static_cast<int>(state.range(0));
    SyswfeBenchRun run(models);
    std::string& screen = run.screen;
    screen.clear();
    for (auto _ : state) {
        // One run: the index is built once, then every model is read.
        run.ctx.syswfe.lomindexed = false;
        run.ctx.syswfe.lomindex.clear();
        for (int l = 1; l <= models; ++l) {
            readlom(run.ctx, run.cols, LomId{l, l, 1}, run.lom);
            screen.clear();
        }
        benchmark::DoNotOptimize(run.lom.rb.data());
    }
    state.SetItemsProcessed(state.iterations() * models);
    state.counters["s_per_model"] =
        benchmark::Counter(static_cast<double>(state.iterations() * models), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadlomEveryModel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace marvex
