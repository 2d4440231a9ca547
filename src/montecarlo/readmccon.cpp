// The MCCON constraint reader (see readmccon.hpp).
#include "montecarlo/readmccon.hpp"

#include "deck/mcconcards.hpp"

namespace marvex {

// Builds the constraint table card by card: each card appends a row of zeros, and its terms then
// fill the columns of the variables whose id they name.
McConTab readmccon(RunContext& ctx, int count, std::span<const int> mcvid)
{
    McConTab t;
    t.nvar = static_cast<int>(mcvid.size());
    for (const McconCard& c : mccondeck(ctx, count)) {
        const int row = t.k++;
        t.a.resize(static_cast<std::size_t>(t.k) * static_cast<std::size_t>(t.nvar), 0.0);
        t.id.push_back(c.id);
        // A GT card 2 x >= 6 becomes the coefficient -2 with the bound -6.
        const double sign = c.gt ? -1.0 : 1.0;
        t.bound.push_back(sign * c.bound);
        t.rejected.push_back(0);
        for (const McconTerm& term : c.terms)
            for (int j = 0; j < t.nvar; ++j)
                if (mcvid[static_cast<std::size_t>(j)] == term.id) t.at(row, j) = sign * term.coef;
    }
    return t;
}

}  // namespace marvex
