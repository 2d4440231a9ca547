// The node entries of each surface slot. The surface set-up keeps a slot's entries
// contiguous, so one pass over the node table gives every slot its range; the rigid-body
// routines then visit only a slot's own entries for each case.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct GridArrays;

struct SlotRange {
    std::int64_t first = 0;  // first entry (1-based); 0 when the slot has no entries
    std::int64_t count = 0;
};

// Ranges of slots 1..nslot (index 0 unused). Entries owned by lenses (negative owners)
// and by slots above nslot are passed over.
std::vector<SlotRange> slotranges(const GridArrays& g, int nslot);

}  // namespace marvex
