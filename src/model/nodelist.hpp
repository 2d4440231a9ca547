// The in-memory node list: the node records of a node read grouped by owner (surface slots
// 1..n in order, then lenses 1, 2, ...), each group in the order written. An entry's
// position is the grid index of the results array; the element node check turns the grid
// ids of the kept elements into these positions.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

// Groups the node records by owner. A further record of an owner for a grid id that owner
// already has is dropped with the warning "  **Warning: duplicate model node ignored="
// (not in AERO runs, where every record is kept); the node counts are lowered by the
// records dropped, so that they give the size and start of every owner's group. The node
// records are handed over to the list (their scratch is emptied); the ANSYS nodal
// rotation angles of a run that has them are left in `ctx.model.nodeeqn` in the list's order.
std::vector<NodeRec> loadnodes(RunContext& ctx);

// Start of every owner's group in the node list: slot k's entries are
// [slotstart[k], slotstart[k+1]) for k = 1..nslot, lens l's [lensstart[l], lensstart[l+1]).
struct NodeGroups {
    std::vector<std::size_t> slotstart, lensstart;
};
NodeGroups nodegroups(const RunContext& ctx);

}  // namespace marvex
