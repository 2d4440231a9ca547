// The face of a solid element that lies on a surface: a surface whose element selection
// takes in solids (CTETRA, CPYRAM, CPENTA, CHEXA, linear or quadratic) gets, for each
// solid, the face whose corners are the solid's only corners on the surface, as a shell
// element record. In an axisymmetric model the solids are plane elements and the face is
// the edge of two corners on the surface (with its mid-side node).
#pragma once

#include <cstdint>
#include <unordered_set>

#include "model/modelrecords.hpp"

namespace marvex {

struct RunContext;

// Key of a (slot, grid id) pair in the set of a slot's grids.
std::uint64_t slotgridkey(int slot, int gid);

// Face of the temporary solid record `solid` on slot s, whose grids are the pairs of
// `ongrids`. flag 0: no face (also when a mid-side node of the face is not on the surface,
// with a warning); 1: a face; 2: an axisymmetric edge with its mid-side node. The face is
// an element record: owner s, node count (3, 4, 6, 8; 2 or 3 for an edge), the solid's
// element and property ids, corners in the solid's order and then the mid-side nodes.
void surf3delem(RunContext& ctx, int s, const std::unordered_set<std::uint64_t>& ongrids, const ElemRec& solid,
                int& flag, ElemRec& face);

}  // namespace marvex
