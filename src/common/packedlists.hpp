// Start offsets in the packed per-slot lists. Node entries, element entries and other
// per-slot lists hold the entries of surface slots 1, 2, ... one block after another,
// followed by the blocks of the lens solids 1, 2, ...; a slot's block starts where the
// counts of the blocks before it end. Every subsystem that walks one slot's entries asks
// here where they start.
#pragma once

#include <cstdint>
#include <span>

namespace marvex {

// Number of entries that precede the block of slot `id` (0-based start offset):
//  id >= 2: counts of surface slots 1..id-1;  id 0 or 1: 0;
//  id < 0 (lens |id|): counts of surface slots 1..nsurf plus lenses 1..|id|-1.
// cnts and solcnts are indexed by slot and lens number (element 0 unused).
std::int64_t surfnodeoff(int id, int nsurf, std::span<const int> cnts, std::span<const int> solcnts);

}  // namespace marvex
