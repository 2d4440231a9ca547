// The face of a solid element that lies on a surface (`surf3delem`): a surface defined on
// a solid model gets, for each solid that touches it, the face whose corners are the
// solid's corners on the surface, as a shell element record of the slot (with its
// mid-side nodes when the solid has them). In an axisymmetric model the elements are
// plane elements and the face is the edge of two corners on the surface. `nodonsurf` is
// the test whether a grid belongs to the surface, through a hash set of the slots' grids.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

// Key of a (slot, grid id) pair in the set of the slots' grids.
std::uint64_t slotgridkey(int slot, int gid);

// 1 when grid gid is among the grids of slot s (the set holds slotgridkey pairs), else 0.
int nodonsurf(int gid, int s, const std::unordered_set<std::uint64_t>& ongrids);

// Face of the solid record `solid` (node fields holding grid ids) on slot s. The corners
// of the solid are scanned in order and the scan stops at four corners on the surface, at
// three on a tetrahedron, and at two on an axisymmetric model; the first face of the
// solid's face table (in table order) with exactly those corners is taken. flag 0: no
// face (also when a mid-side node of the face is not on the surface: each such node is
// named in a warning); 1: a face; 2: an axisymmetric edge with its mid-side node. The face
// record: owner s, node count (3 or 4; 6 or 8 with mid-side nodes; 2 for an edge, 3 with
// its mid-side node), the solid's element id and further integer, the corners in table
// order, then the mid-side nodes in table order; the other fields 0.
void surf3delem(RunContext& ctx, int s, const std::unordered_set<std::uint64_t>& ongrids, const ElemRec& solid,
                int& flag, ElemRec& face);

}  // namespace marvex
