// The actuator layout search (`genact`): which of the candidate actuators (or groups of them)
// the correction run is to use. It builds the genes and sets of the deck, reduces every
// surface once to the factors of the layout fitness, and then either evaluates every layout
// (PARAM ALOPTM FULLPRM) or runs a genetic algorithm: a population of layouts started from
// the deck's seed layouts and random ones, evaluated generation by generation (a layout is
// never evaluated twice), a roulette-wheel mating pool on the inverse fitness, and crossover
// and swap mutation that keep the number of chosen genes of every set. The best layout is
// left in the selection flags. The random draws come from a generator seeded with the value
// the caller passes; the report names it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;
struct Acecon;
struct ActDerived;

struct GenActData {
    const GridArrays& grids;
    const ResultsArray& ra;
    const CaseTab& cases;
    const std::vector<std::array<double, 3>>& fitaxes;
    std::vector<int>& sel;  // selection flag of each actuator case (index k-1): the best layout on return
    Acecon& acecon;
    const ActDerived& derived;
};

void genact(RunContext& ctx, GenActData& data, std::int64_t seed);

// The convergence measures of generation g (1-based) over the best values best[0..g-1]:
// relative = max(0, (B(h) - B(g)) / B(h)) over the last min(lookback, g-1) generations h (0
// where B(h) is 0), absolute = max(0, B(h) - B(g)) likewise.
double genrelative(const std::vector<double>& best, int g, int lookback);
double genabsolute(const std::vector<double>& best, int g, int lookback);

// Why the search ends after generation g, or nullptr when it goes on.
const char* genstopreason(const std::vector<double>& best, int g, double reltol, int relwin, double abstol, int abswin,
                          int maxgen);

}  // namespace marvex
