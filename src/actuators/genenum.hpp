// The full enumeration of actuator layouts: every choice of exactly k(s) genes in each set,
// in a fixed order (the last set changes fastest; within a set the patterns increase as
// base-2 numbers read from its first gene), each judged by the layout fitness. The first
// layout of the smallest fitness is left in the selection flags.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct GenLayout;
struct FitnessFactors;
struct Acecon;
struct ActDerived;

// Where nextcomb stands: the set it advances (1-based, starts at the set count) and whether
// the last layout has been passed.
struct NextCombState {
    int x = 0;
    bool done = false;
};

// Every set at its first pattern: its last k(s) genes chosen.
void firstlayout(const GenLayout& lay, std::vector<std::uint8_t>& genes);

// Advances genes to the next layout of the order, or sets st.done after the last one.
// atcall is st.x as the caller saw it before the call.
void nextcomb(int atcall, NextCombState& st, std::vector<std::uint8_t>& genes, const GenLayout& lay);

// The number of layouts, the product over the sets of C(size, k); saturates at INT64_MAX.
std::int64_t layoutcount(const GenLayout& lay);

// The enumeration mode of the layout search; leaves the best layout in sel.
void genenumerate(RunContext& ctx, const GenLayout& lay, const FitnessFactors& ff, std::vector<int>& sel, Acecon& acecon,
                  const ActDerived& derived);

}  // namespace marvex
