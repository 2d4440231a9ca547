// The mode-shape read of a dynamics run at a realistic size: a punch eigenvector file of
// 1,000,000 grids and 3 modes (fixed punch columns, two lines per grid) with a component load
// on 100,000 of its grids. Timed: the read with the modal forces (one index of the loaded
// grids, one pass over the file) and, as the yardstick, one plain read of the same file's
// lines in the same run. The counter "ratio" is the first over the second (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "modal/modeshapes.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr int kShapeBenchGrids = 1000000;
constexpr int kShapeBenchModes = 3;
constexpr int kShapeBenchLoaded = 100000;

std::string shapebench_file()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "marvex_modeshapes_bench.pch").string();
        std::ofstream out(p);
        for (int m = 1; m <= kShapeBenchModes; ++m) {
            out << "$TITLE   = BENCH\n$EIGENVECTOR\n$REAL OUTPUT\n" << fmt("(A,I11)", {"$SUBCASE ID = ", 1}) << '\n'
                << fmt("(A,E14.7,A,I6)", {"$EIGENVALUE = ", std::pow(6.283185307179586 * m, 2), "  MODE =", m}) << '\n';
            for (int g = 1; g <= kShapeBenchGrids; ++g) {
                const double a = 1e-3 * ((g % 97) + m);
                out << fmt("(I10,7X,A1,5X,3(1P,E13.6,5X))", {g, "G", a, -a, 0.5 * a}) << '\n'
                    << fmt("(A6,17X,3(1P,E13.6,5X))", {"-CONT-", 0.1 * a, 0.2 * a, 0.3 * a}) << '\n';
            }
        }
        return p;
    }();
    return path;
}

double shapebench_plain(const std::string& path)
{
    RunContext ctx;
    ctx.io.open(ctx.units.dist, path, FileStatus::Old);
    const auto t0 = std::chrono::steady_clock::now();
    std::string line;
    std::size_t n = 0;
    while (ctx.io.read(ctx.units.dist, line)) n += line.size();
    benchmark::DoNotOptimize(n);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double shapebench_modal(const std::string& path, double& check)
{
    RunContext ctx;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.io.open(ctx.units.dist, path, FileStatus::Old);
    std::vector<std::array<int, 2>> casemode;
    std::vector<double> freq;
    for (int m = 1; m <= kShapeBenchModes; ++m) {
        casemode.push_back({1, m});
        freq.push_back(m);
    }
    std::vector<ForceEntry> forces;
    for (int g = 1; g <= kShapeBenchLoaded; ++g) forces.push_back({g * 10, 0, 0, {0, 0, 1, 0, 0, 0}});
    std::vector<double> modeforce(kShapeBenchModes, 0.0);
    SsRows ss;
    const auto t0 = std::chrono::steady_clock::now();
    readmodeshapetext(ctx, casemode, freq, forces, modeforce, ss, ctx.units.dist, ResultForm::Punch);
    check = modeforce[0];
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ModeShapeRead(benchmark::State& state)
{
    const std::string path = shapebench_file();
    double plain = 0.0, modal = 0.0, check = 0.0;
    for (auto _ : state) {
        plain = shapebench_plain(path);
        modal = shapebench_modal(path, check);
        state.SetIterationTime(modal);
    }
    benchmark::DoNotOptimize(check);
    state.counters["plain_s"] = plain;
    state.counters["modal_s"] = modal;
    state.counters["ratio"] = modal / plain;
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_ModeShapeRead)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace marvex
