// The constraint cards of the Monte Carlo analysis (`readmccon`): the deck reader only
// counts the MCCON cards; the analysis reads them again from the deck's lines.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace marvex {

struct RunContext;

// Constraint k reads sum_j a(k, j) x(j) <= bound(k); a GT card is stored with its row and
// bound negated, so that every constraint is tested the same way.
struct McConTab {
    int k = 0;
    int nvar = 0;
    std::vector<int> id;
    std::vector<double> bound;
    std::vector<std::int64_t> rejected;
    std::vector<double> a;  // k x nvar, row-major
    double& at(int row, int var) { return a[static_cast<std::size_t>(row) * static_cast<std::size_t>(nvar) + static_cast<std::size_t>(var)]; }
    double at(int row, int var) const { return a[static_cast<std::size_t>(row) * static_cast<std::size_t>(nvar) + static_cast<std::size_t>(var)]; }
};

// The first `count` MCCON cards of the deck (mccondeck, deck/mcconcards.hpp) as the
// constraint table. A pair naming an MCVID that several variables have sets the
// coefficient of each; the option checks have stopped a run whose pair names none.
McConTab readmccon(RunContext& ctx, int count, std::span<const int> mcvid);

}  // namespace marvex
