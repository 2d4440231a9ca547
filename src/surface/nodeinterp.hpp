// Closest-node interpolation (the NCLOS method): the nearest nodes of the slot, at most
// three, combined with inverse-distance weights.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "surface/faceindex.hpp"
#include "surface/faceinterp.hpp"

namespace marvex {

// The nodes of one slot grouped by their search cell, built once per slot (and again when
// the node positions change).
struct ClosestNodeIndex {
    int slot = 0;
    bool ztheta = false;                          // distances in (z, theta) with the node radius
    CellBox cells;
    std::vector<std::int32_t> entries;            // the slot's entries, ascending
    std::vector<std::array<double, 2>> pos;       // in-plane coordinates per slot entry (same order)
    std::vector<double> rad;                      // node radius per slot entry ((z, theta) slots)
    std::vector<std::int32_t> gid;                // grid id per slot entry
    std::vector<std::array<std::int64_t, 3>> bycell;  // (cell key, cell key 2, position in entries), sorted
};

// gridtab: owner and grid id per entry (row e-1); gridcell: search cell per entry; pos: the
// in-plane coordinates per entry (slotpositions); rad: node radius per entry (read for
// (z, theta) slots only; may be empty otherwise).
ClosestNodeIndex buildnodeindex(int slot, bool ztheta, std::span<const std::array<std::int32_t, 5>> gridtab,
                         std::span<const std::array<std::int32_t, 3>> gridcell,
                         std::span<const std::array<double, 2>> pos, std::span<const double> rad, const CellBox& cells);

// The search state of the closest-node method (its own copy of the point's cell), owned by
// the caller.
struct NodeSearchState {
    FaceSearchState cell;
};

// Interpolates the case at (px, py) from the n nearest nodes; n above 3 is set to 3 in the
// caller's variable (below 1 it is taken as 1). Nodes in the 3 x 3 block of search cells
// around the point are examined first, the other nodes of the slot only when the block
// gives fewer than n.
FaceResult nodeinterp(const ClosestNodeIndex& nx, NodeSearchState& st, double px, double py, int& n, int kind,
                      const NodeField& field);

}  // namespace marvex
