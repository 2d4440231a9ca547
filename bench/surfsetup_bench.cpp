// The surface set-up phase on a generated flat plate of N x N GRIDs and (N-1) x (N-1)
// CQUAD4s, all on one PROP surface: the model read of the file and then the set-up (grid
// entries, element completion, element grids to entry positions, segment cross-reference,
// element-area weights, search cells), timed in the same run. The set-up is reported in
// seconds and as a ratio to the model read; it must grow linearly, so the ratio at
// 1,000,000 grids stays within 1.5 times the ratio at 100,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "driver/driverstate.hpp"
#include "driver/readmodel.hpp"
#include "driver/surfsetup.hpp"

namespace marvex {

namespace {

std::string surfsetup_platefile(int side)
{
    auto p = std::filesystem::temp_directory_path() / ("marvex_bench_plate_" + std::to_string(side) + ".bdf");
    if (std::filesystem::exists(p)) return p.string();
    std::ofstream out(p);
    out << "$ generated plate: " << side << " x " << side << " GRIDs\nBEGIN BULK\n";
    auto id = [side](int i, int j) { return static_cast<long long>(i) * side + j + 1; };
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            out << "GRID    " << fmt_i(id(i, j), 8) << "        " << fmt_f(i * 0.01, 8, 4) << fmt_f(j * 0.01, 8, 4) << "      0.\n";
    for (int i = 0; i + 1 < side; ++i)
        for (int j = 0; j + 1 < side; ++j)
            out << "CQUAD4  " << fmt_i(id(i, j), 8) << "       1" << fmt_i(id(i, j), 8) << fmt_i(id(i + 1, j), 8)
                << fmt_i(id(i + 1, j + 1), 8) << fmt_i(id(i, j + 1), 8) << "\n";
    out << "ENDDATA\n";
    return p.string();
}

void surfsetupbench_setup(RunContext& ctx, const std::string& file)
{
    ctx.outopts.diagprt = 0;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.cardcounts.modfile = 1;
    ctx.cardcounts.nslot = 1;
    ctx.cardcounts.nsurf = 1;
    ctx.surftab.id[1] = 1;
    ctx.surftab.seltype[1] = 1;
    ctx.surftab.fitwt[1] = WeightOpt::Calc;
    ctx.surftab.rbwt[1] = WeightOpt::Same;
    ctx.surftab.pretol[1] = static_cast<double>(0.001f);
    ctx.cardcounts.surdef = 1;
    ctx.surfrange.sid[1] = 1;
    ctx.surfrange.first[1] = 1;
    ctx.surfrange.last[1] = 1;
    ctx.io.open(ctx.units.model, file, FileStatus::Old);
}

void BM_SurfSetup(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const std::string file = surfsetup_platefile(side);
    double readtotal = 0, setuptotal = 0;
    int runs = 0;
    std::int64_t entries = 0, elements = 0;
    for (auto _ : state) {
        RunContext ctx;
        surfsetupbench_setup(ctx, file);
        DriverState ds;
        auto t0 = std::chrono::steady_clock::now();
        readmodel(ctx, ds.model);
        auto t1 = std::chrono::steady_clock::now();
        surfsetup(ctx, ds);
        auto t2 = std::chrono::steady_clock::now();
        double read = std::chrono::duration<double>(t1 - t0).count();
        double set = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(set);
        readtotal += read;
        setuptotal += set;
        ++runs;
        entries = ds.grids.ngt;
        elements = static_cast<std::int64_t>(ds.model.elemtab.size());
    }
    state.counters["grids"] = static_cast<double>(entries);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["read_seconds"] = readtotal / runs;
    state.counters["setup_seconds"] = setuptotal / runs;
    state.counters["setup_to_read"] = setuptotal / readtotal;
}

}  // namespace

BENCHMARK(BM_SurfSetup)->Arg(317)->Arg(1000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace marvex
