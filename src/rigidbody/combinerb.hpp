// Combination of rigid-body motion by optic (`combinerb`): the surfaces of one physical
// optic (the same positive OPTID) move as one body, so under PARAM COMBRB YES each group
// gets the weighted mean motion of its surfaces, taken about its first surface's vertex.
#pragma once

#include <vector>

#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;

// Group table: entry 0 the number of slots attached to a master, entry s 0 (no group),
// +s (master) or -m (member of master m).
using RbGroups = std::vector<int>;

// Combines the disturbance set of rb. weights[s] is slot s's rigid-body weight total
// before normalisation. Each slot of a group ends with the group's motion expressed in its
// own VCID about its own vertex (rotations the same vector, translations moved by
// R x the vertex offset), so the subtraction in each slot's frame removes the group's
// motion. A group whose weights sum to 0 stops the run (exit 1). Returns the table.
RbGroups combinerb(RunContext& ctx, int nslot, const std::vector<double>& weights, RbRes& rb);

}  // namespace marvex
