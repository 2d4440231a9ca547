// Surface element completion: surfaces whose element selection took in solid elements get
// the solids' faces on the surface as shell elements, and surfaces of an axisymmetric
// model that have nodes but no elements get a chain of two-node line elements in order of
// radius. The new elements follow each slot's own in the element table, can be written as
// bulk data ("<job>_surf.bdf", PARAM OUT2D YES), and the element counts are reported. It
// runs after the grid entries are loaded and before element grids become entry positions.
#pragma once

#include "driver/readmodel.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void surfelements(RunContext& ctx, ModelTables& model, const GridArrays& g);

// The element report: total and per-slot and per-lens counts, and at DIAGPRT 2 or more
// the element listing.
void elementreport(RunContext& ctx, const ModelTables& model);

}  // namespace marvex
