// Drawing a colour-map plot page through the plotting layer: one shaded triangle pair per
// grid cell of an n x n array of a smooth surface, written as a PNG file.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/plotpage.hpp"

namespace marvex::plotkit {

namespace {

void BM_PlotArray(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x, y, z;
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k) {
            double xv = -1.0 + 2.0 * k / (n - 1), yv = -1.0 + 2.0 * j / (n - 1);
            x.push_back(xv);
            y.push_back(yv);
            z.push_back(std::sin(3 * xv) * std::cos(2 * yv) + 0.3 * xv * yv);
        }
    }
    std::vector<int> i1, i2, i3;
    for (int j = 0; j + 1 < n; ++j) {
        for (int k = 0; k + 1 < n; ++k) {
            int p = j * n + k + 1, q = p + n;
            i1.push_back(p), i2.push_back(p + 1), i3.push_back(q + 1);
            i1.push_back(p), i2.push_back(q + 1), i3.push_back(q);
        }
    }
    const std::array<std::string, 4> lines = {"Marvex: benchmark", "", "", ""};
    std::string file = (std::filesystem::temp_directory_path() / "marvex_bench_plot.png").string();
    for (auto _ : state) {
        PlotKit kit;
        marvex::openplotpage(kit, file, "X/RNORM", "Y/RNORM");
        marvex::drawplotmap(kit, lines, "job", -1.3, 1.3, x, y, z, i1, i2, i3);
        benchmark::DoNotOptimize(marvex::closeplotpage(kit));
    }
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(i1.size()));
}
BENCHMARK(BM_PlotArray)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace marvex::plotkit
