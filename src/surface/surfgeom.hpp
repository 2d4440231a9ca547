// Surface geometry summary and checks: aperture and normalising radii, best-fit sphere, node errors against the nominal shape.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void surfgeom(RunContext& ctx, const ElemTable& elemtab, GridArrays& g);

}  // namespace marvex
