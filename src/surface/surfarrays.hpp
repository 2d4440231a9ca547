// Surface frame arrays and the search cells of elements and node entries.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void surfarrays(RunContext& ctx, const ElemTable& elemtab, GridArrays& g);

}  // namespace marvex
