// Surface normals at every node entry, in the slot's vertex frame.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void surfnormals(RunContext& ctx, const ElemTable& elemtab, GridArrays& g);

}  // namespace marvex
