// The MCCON constraint cards of the Monte Carlo analysis as the deck gives them. The deck
// reader only counts the cards; the option checks (which check the variables each card
// names) and the analysis (readmccon, which builds the constraint table) read them again
// from the deck's lines through mccondeck, so that both see the same cards and terms.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;

// One (MCVID, coefficient) pair of a continuation line; `field` is the field of its MCVID
// (1, 3, 5 or 7 in the small form, 1 or 3 in the large form).
struct McconTerm {
    std::int64_t line = 0;
    int field = 0;
    int id = 0;
    double coef = 0.0;
};

struct McconCard {
    std::int64_t line = 0;  // deck line of the card
    int id = 0;             // ConId, field 1
    bool gt = false;        // field 2 "GT": a lower bound
    double bound = 0.0;     // field 3, as written
    std::vector<McconTerm> terms;
};

// The first `count` MCCON cards of the deck, in deck order (small form "MCCON" with blank
// or "+" continuation lines holding four pairs; large form "MCCON*" with blank or "*"
// lines holding two pairs in 16-column fields). Cards are recognised by the deck reader's
// own keyword test and read with its field readers, so a bad number stops the run naming
// the deck and line. A pair whose id field is blank is no term.
std::vector<McconCard> mccondeck(RunContext& ctx, int count);

}  // namespace marvex
