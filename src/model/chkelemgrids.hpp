// The element node check: every grid named by a kept element must have a node entry of
// the element's owner; the grid ids of the kept elements are replaced by the 1-based
// positions of those entries in the node list, which is how the surface set-up, meshing
// and interpolation refer to nodes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

void chkelemgrids(RunContext& ctx, ElemTable& elemtab, const std::vector<NodeRec>& nodelist);
// The same against grid entries (owner, grid id, ...) in the order of the node list.
void chkelemgrids(RunContext& ctx, ElemTable& elemtab, std::span<const std::array<std::int32_t, 5>> entries);

}  // namespace marvex
