// Conversion of a CGNS flow model and its flow solutions into the engine's converted-model
// records. The model file's zones, sections and coordinates become element records on the
// converted-CGNS file (channel 77) and node records after them; every disturbance file
// becomes one density case on the CGNS density file (channel 78). The element reader
// (readelemcgns), the driver's node read and the density case reader take them back.
#pragma once

#include <array>
#include <vector>

namespace marvex {

struct RunContext;

// Channels of the inspection copies of a converted flow model (bulk data, nodal file).
inline constexpr int kCfdBdfUnit = 222;
inline constexpr int kCfdNodUnit = 223;

// One row of the lens zone table: lens number, zone, first and last node id, first and
// last hexahedron id (0 and 0 when the zone has none), 0, 0.
using LensZoneRow = std::array<int, 8>;

// What a conversion hands back to the driver.
struct CfdCounts {
    int nodes = 0;         // node records written
    int elems = 0;         // converted element records written
    int cases = 0;         // disturbance cases (files read)
    int unstructured = 0;  // 1 when the model has an Unstructured zone
};

// Converts the CGNS model file (MODFILE%) and every disturbance file. Channels 31, 77 and
// 78 must be open; the bulk-data and nodal copies are opened here when OUTCGNS is YES.
void readcgns(RunContext& ctx, std::vector<LensZoneRow>& lenszones, CfdCounts& counts);

}  // namespace marvex
