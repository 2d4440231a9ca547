// Conversion of a CGNS flow model and its flow solutions into the engine's converted-model
// records. The model file's zones, sections and coordinates become element records on the
// converted-CGNS file (channel 77) and node records after them; every disturbance file
// becomes one density case on the CGNS density file (channel 78). The element reader
// (readelemcgns), the driver's node read and the density case reader take them back.
#pragma once

namespace marvex {

struct RunContext;

// Channels of the inspection copies of a converted flow model (bulk data, nodal file).
inline constexpr int kCfdBdfUnit = 222;
inline constexpr int kCfdNodUnit = 223;

// What a conversion hands back to the driver.
struct CfdCounts {
    int nodes = 0;         // node records written
    int elems = 0;         // converted element records written
    int cases = 0;         // disturbance cases (files read)
    int unstructured = 0;  // 1 when the model has an Unstructured zone
};

// Converts the CGNS model file (MODFILE%) and every disturbance file; the structured zones
// that lenses select become the rows of ctx.model.lenszones. Channels 31, 77 and 78 must
// be open; the bulk-data and nodal copies are opened here when OUTCGNS is YES.
void readcgns(RunContext& ctx, CfdCounts& counts);

}  // namespace marvex
