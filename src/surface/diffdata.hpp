// Grating data of the diffractive surfaces at every node entry.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void diffdata(RunContext& ctx, GridArrays& g);

}  // namespace marvex
