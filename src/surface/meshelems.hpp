// Mesh element generation `meshelems`: the elements of surfaces and lens solids whose
// selection is MESH. A meshed surface gets the shell elements of its aperture mesh; a
// meshed lens gets shells on both faces and, between them, one layer of six- or eight-node
// solids per face element and element layer. The elements are kept like the FE model's
// elements (same records, same counters), so the driver and the surface set-up treat them
// alike. It runs in the element read, before `meshsurfs` builds the grids with the same
// numbering.
#pragma once

namespace marvex {

struct RunContext;

void meshelems(RunContext& ctx);

}  // namespace marvex
