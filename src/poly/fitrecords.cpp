// Coefficient records of a fitted slot.
#include "poly/fitrecords.hpp"

#include "common/channels.hpp"

namespace marvex {

// Appends the slot's coefficients case by case, terms in order within each case, and does nothing
// while the unit is closed.
void writefitrecords(ChannelTable& io, int unit, int sid, int tag, const FitSlotResult& res)
{
    if (!io.isopen(unit)) return;
    for (int c = 0; c < res.ncases; ++c) {
        for (int k = 0; k < res.nterms; ++k) {
            const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
            if (row.sym == 0) continue;
            // Seventeen significant digits let a double survive the round trip through text.
            io.write(unit, "(I10,3I5,6(1P,E25.16),I5)",
                     {sid, c + 1, row.n, row.m, res.mp(2 * k, c), res.mp(2 * k + 1, c), res.coefat(2 * k, c),
                      res.coefat(2 * k + 1, c), res.ts(2 * k, c), res.ts(2 * k + 1, c), tag});
        }
    }
}

}  // namespace marvex
