// Start offsets in the packed per-slot lists.
#include "common/packedlists.hpp"

#include <numeric>
#include <stdexcept>

namespace marvex {

namespace {

// Sum of counts[1..last]; a slot number outside the table is a caller's error.
std::int64_t sumcounts(std::span<const int> counts, int last)
{
    if (last <= 0) return 0;
    if (static_cast<std::size_t>(last) >= counts.size())
        throw std::out_of_range("surfnodeoff: slot number beyond the count table");
    return std::accumulate(counts.begin() + 1, counts.begin() + last + 1, std::int64_t{0});
}

}  // namespace

std::int64_t surfnodeoff(int id, int nsurf, std::span<const int> cnts, std::span<const int> solcnts)
{
    if (id >= 2) return sumcounts(cnts, id - 1);
    if (id >= 0) return 0;
    return sumcounts(cnts, nsurf) + sumcounts(solcnts, -id - 1);
}

}  // namespace marvex
