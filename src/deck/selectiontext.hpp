// The selection of a surface or a lens as a stop names it: the selection word of its
// SURFACE, SEGMENT or LENS card, then each range or component of its selection cards with
// the card and its deck line ("selects PROP 57 (SURDEF on deck line 13)"). For the stops of
// a run whose surfaces got no grid and of a lens that no path crosses, which send the user
// to the cards that chose nothing.
#pragma once

#include <string>

namespace marvex {

struct RunContext;

// Slot s (1-based): "SURFACE 1 selects PROP 57 (SURDEF on deck line 13)", and likewise for
// a SEGMENT slot, the NONE, MESH and SEGMENT selections, and a selection no card gives.
std::string surfaceselection(const RunContext& ctx, int slot);

// Lens k (1-based, lenstab order): "LENS 1 selects PROP 9 (LENDEF on deck line 23)".
std::string lensselection(const RunContext& ctx, int lens);

}  // namespace marvex
