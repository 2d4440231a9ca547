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

// Reads the first `count` MCCON cards of the deck (small form "MCCON" with blank or "+"
// continuation lines holding four (MCVID, coefficient) pairs; large form "MCCON*" with blank
// or "*" lines holding two pairs in 16-column fields). Cards are recognised by the deck
// reader's own keyword test and read with its field readers, so a bad number stops the run
// naming the deck and line. A pair whose id field is blank changes nothing; a pair naming
// an MCVID that several variables have sets the coefficient of each.
McConTab readmccon(RunContext& ctx, int count, std::span<const int> mcvid);

}  // namespace marvex
