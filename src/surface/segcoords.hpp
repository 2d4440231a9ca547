// Coordinate systems created for the segments of segmented surfaces.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void segcoords(RunContext& ctx, GridArrays& g);

}  // namespace marvex
