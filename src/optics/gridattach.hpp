// Whether the optics program files attach a slot's grid interferogram (the CODE V
// attachment lines and the Zemax grid import follow the same rule).
#pragma once

namespace marvex {

struct RunContext;

// True for a slot 1..kMaxSlots with a hit-map grid of the data or of the residual, or with
// a diffractive hit map; false for every slot with PARAM OMACWRT SUBONLY or XHITOUT YES.
bool gridattached(const RunContext& ctx, int slot);

}  // namespace marvex
