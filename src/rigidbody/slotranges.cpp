// One pass over the node table giving each surface slot its contiguous entry range. The
// table is cut into fixed blocks on the cores; each block notes the first entry and the
// count of every slot within it, and the blocks are joined in table order, so the ranges
// are those of one pass on one core.
#include "rigidbody/slotranges.hpp"

#include <algorithm>

#include "common/parallel.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The ranges of the slots within entries [b0, b1) (0-based) of the table.
void blockranges(const GridArrays& g, int nslot, std::size_t b0, std::size_t b1, std::vector<SlotRange>& r)
{
    r.assign(static_cast<std::size_t>(nslot) + 1, SlotRange{});
    for (std::size_t i = b0; i < b1; ++i) {
        const int s = g.gridtab[i][0];
        if (s < 1 || s > nslot) continue;
        SlotRange& sr = r[static_cast<std::size_t>(s)];
        if (sr.count == 0) sr.first = static_cast<std::int64_t>(i) + 1;
        ++sr.count;
    }
}

}  // namespace

std::vector<SlotRange> slotranges(const GridArrays& g, int nslot)
{
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    if (rowblocks(n) <= 1) {
        std::vector<SlotRange> r;
        blockranges(g, nslot, 0, n, r);
        return r;
    }
    const std::vector<std::vector<SlotRange>> blocks = rowblockparts<std::vector<SlotRange>>(
        n, [&](std::size_t begin, std::size_t end, std::vector<SlotRange>& part) { blockranges(g, nslot, begin, end, part); });
    std::vector<SlotRange> r(static_cast<std::size_t>(nslot) + 1);
    for (const std::vector<SlotRange>& block : blocks) {
        for (std::size_t s = 1; s < r.size(); ++s) {
            const SlotRange& br = block[s];
            if (br.count == 0) continue;
            if (r[s].count == 0) r[s].first = br.first;
            r[s].count += br.count;
        }
    }
    return r;
}

}  // namespace marvex
