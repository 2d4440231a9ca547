// Lens entries by grid id.
#include "casedata/lensentries.hpp"

#include <algorithm>

#include "surface/gridarrays.hpp"

namespace marvex {

LensEntries buildlensentries(const GridArrays& g)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> byid;
    for (std::int64_t k = 1; k <= g.ngt; ++k) {
        const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
        if (row[0] < 0) byid.emplace_back(row[1], static_cast<std::int32_t>(k));
    }
    // Sorting the (grid id, entry) pairs brings each id's entries together in increasing order, as
    // one range per id requires.
    std::sort(byid.begin(), byid.end());
    LensEntries idx;
    idx.entries.reserve(byid.size());
    idx.range.reserve(byid.size());
    for (std::size_t i = 0; i < byid.size(); ++i) {
        idx.entries.push_back(byid[i].second);
        // The first position is stored once and the end moves with each entry: pairs (7,2), (7,5),
        // (9,1) give 7 -> [0, 2) and 9 -> [2, 3).
        auto [it, fresh] = idx.range.try_emplace(byid[i].first, static_cast<std::uint32_t>(i), 0U);
        it->second.second = static_cast<std::uint32_t>(i + 1);
        (void)fresh;
    }
    return idx;
}

}  // namespace marvex
