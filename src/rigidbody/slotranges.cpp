// One pass over the node table giving each surface slot its contiguous entry range.
#include "rigidbody/slotranges.hpp"

#include "surface/gridarrays.hpp"

namespace marvex {

std::vector<SlotRange> slotranges(const GridArrays& g, int nslot)
{
    std::vector<SlotRange> r(static_cast<std::size_t>(nslot) + 1);
    for (std::int64_t e = 1; e <= g.ngt; ++e) {
        int s = g.gridtab[static_cast<std::size_t>(e - 1)][0];
        if (s < 1 || s > nslot) continue;
        SlotRange& sr = r[static_cast<std::size_t>(s)];
        if (sr.count == 0) sr.first = e;
        ++sr.count;
    }
    return r;
}

}  // namespace marvex
