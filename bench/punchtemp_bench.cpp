// Reading the temperature punch of a thermo-optic run: the 200,000-hexahedron lens
// (benchlens.hpp) with 20 temperature cases of every grid (a 231 MB punch file of TEMP*
// cards as NASTRAN punches them), through the deck, the model read and the surface set-up
// (not timed), then the case phase, which reads the punch into the case scratch records,
// and the results phase, which fills the results array from them. Each is run on all the
// cores the process may use and on one; beside BM_PunchRead250kx10 (punchread_bench.cpp),
// which reads displacements.
//
// Beside each read, in the same run, the punch file is counted as `wc -l` counts it
// (benchfloor.hpp, through benchpunchrun.hpp): the counters give the wall and CPU seconds
// of the punch read and of the fill, and their ratio to that count.
#include <benchmark/benchmark.h>

#include "benchlens.hpp"
#include "benchpunchrun.hpp"

namespace marvex {

namespace {

void punchtempbench(benchmark::State& state, bool onecore)
{
    const benchlens::LensFiles files = benchlens::lensfiles({100, 20, 20});
    benchpunchrun::punchrunbench(state, {files.dir, "lens.dat", files.punch, "the thermo-optic run stopped"}, onecore);
}

void BM_PunchTemp200kx20(benchmark::State& state) { punchtempbench(state, false); }
void BM_PunchTemp200kx20OneCore(benchmark::State& state) { punchtempbench(state, true); }

}  // namespace

BENCHMARK(BM_PunchTemp200kx20)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_PunchTemp200kx20OneCore)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace marvex
