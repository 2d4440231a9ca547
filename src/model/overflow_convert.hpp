// Conversion of an OVERFLOW flow solution (structured multi-zone PLOT3D grid and Q file)
// into converted-model records. Only the zones that a lens's LENDEF ranges select (zone z
// carries the property id 100·z) are kept: their points are numbered 1, 2, 3, ... in zone
// order, every cell becomes an eight-node hexahedron and every boundary cell face a
// four-node face element of one of six families, and the first solution variable gives
// the density at every point. The converted-flow file (channel 77) receives the element
// records, then the node records, then the density records of the one case.
#pragma once

#include "model/cgns_convert.hpp"

namespace marvex {

struct RunContext;

inline constexpr int kFlowZoneLimit = 100;

// Channels 31 and 77 must be open; the grid (MODFILE%) and solution (DFFILE%) files are
// read on channel 12; the selected zones become the rows of ctx.model.lenszones; at
// DIAGPRT 2 or more the bulk-data and nodal copies are written.
void readflow(RunContext& ctx, CfdCounts& counts, int zonelimit = kFlowZoneLimit);

}  // namespace marvex
