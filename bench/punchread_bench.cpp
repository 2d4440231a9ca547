// Reading the punch file of a fitting run: the 250,000-grid plate (benchplates.hpp) with 10
// displacement cases of every grid (a 400 MB punch file as NASTRAN writes it), through the
// deck, the model read and the surface set-up (not timed), then the case phase, which reads
// the punch into the case scratch records, and the results phase, which fills the results
// array from them. Each is run on all the cores the process may use and on one.
//
// Beside each read, in the same run, the punch file is counted as `wc -l` counts it
// (benchfloor.hpp, through benchpunchrun.hpp): the counters give the wall and CPU seconds
// of the punch read and of the fill, and their ratio to that count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "benchplates.hpp"
#include "benchpunchrun.hpp"

namespace marvex {

namespace {

constexpr int kPunchbenchSide = 500, kPunchbenchCases = 10;

void punchreadbench(benchmark::State& state, bool onecore)
{
    const std::string& model = benchplates::platefile({kPunchbenchSide, false});
    const std::string& punch = benchplates::platepunchfile(kPunchbenchSide, kPunchbenchCases);
    const auto dir = std::filesystem::temp_directory_path() / "marvex_bench_punchread";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "fit.dat") << benchplates::fitdeck(model, punch);
    benchpunchrun::punchrunbench(state, {dir, "fit.dat", punch, "the fitting run stopped"}, onecore);
}

void BM_PunchRead250kx10(benchmark::State& state) { punchreadbench(state, false); }
void BM_PunchRead250kx10OneCore(benchmark::State& state) { punchreadbench(state, true); }

}  // namespace

BENCHMARK(BM_PunchRead250kx10)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_PunchRead250kx10OneCore)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace marvex
