// The element node check: every grid named by a kept element must have a node entry of
// the element's owner; the grid ids of the kept elements are replaced by the 1-based
// positions of those entries in the node list, which is how the surface set-up, meshing
// and interpolation refer to nodes.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

void chkelemgrids(RunContext& ctx, ElemTable& elemtab, const std::vector<NodeRec>& nodelist);

}  // namespace marvex
