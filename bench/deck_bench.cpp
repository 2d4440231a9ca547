// The deck reader on generated decks: the main pass must stay linear in the number of
// cards (surface cards address their slots through the id index, not by a scan).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"

namespace {

using marvex::padto;

std::string card(std::initializer_list<std::string_view> fields)
{
    std::string line;
    for (std::string_view f : fields) line += padto(f, 8);
    return line;
}

// A fitting deck of about `ncards` cards: 999 surfaces with their ranges, then shape,
// fit, offset, weight and subtraction cards cycling over the surfaces, with comments.
std::vector<std::string> makedeck(int ncards)
{
    // No OUTNAME% card: the benchmark opens no report file.
    std::vector<std::string> lines = {"$ generated deck", card({"SOL", "FIT", "0.6328"}),
                                      card({"FEAPROG", "NASTRAN", "MM"})};
    for (int s = 1; s <= 999 && static_cast<int>(lines.size()) < ncards; ++s) {
        std::string id = std::to_string(s);
        lines.push_back(card({"SURFACE", id, "M" + id, "PROP", "0"}));
    }
    for (int i = 0; static_cast<int>(lines.size()) < ncards; ++i) {
        std::string id = std::to_string(i % 999 + 1);
        switch (i % 7) {
        case 0:
            lines.push_back(card({"SURGEOM", id, "CONIC", "-2000.", "-1.0", "", "", "150."}));
            lines.push_back(card({"", "MM", "0.5"}));
            break;
        case 1: lines.push_back(card({"FITPOLY", id, "ZRN", "8", "6", "150."})); break;
        case 2: lines.push_back(card({"SUROFF", id, "1.5", "-2.5", "NORM", "12", "FCID", "30."})); break;
        case 3: lines.push_back(card({"SURWT", id, "EQUAL", "", "SAME"})); break;
        case 4: lines.push_back(card({"SUBT", id, "ALL", "ROC"})); break;
        case 5: lines.push_back(card({"PARAM", "MAXPOL", "120"})); break;
        default: lines.push_back("$ comment line"); break;
        }
    }
    return lines;
}

void BM_ReadDeck(benchmark::State& state)
{
    auto n = static_cast<int>(state.range(0));
    std::vector<std::string> deck = makedeck(n);
    marvex::RunContext ctx;
    for (auto _ : state) {
        state.PauseTiming();
        marvex::setdefaults(ctx);
        std::vector<std::string> copy = deck;
        state.ResumeTiming();
        marvex::readdecklines(ctx, "bench.dat", std::move(copy));
        benchmark::DoNotOptimize(ctx.surftab.roc[1]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(deck.size()));
    state.SetComplexityN(n);
}

BENCHMARK(BM_ReadDeck)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
