// The surface set-up phase of the driver, right after the model read: the node records
// become the per-entry working arrays, the surface elements are completed and their grids
// turned into entry positions, the segment cross-reference is built, the weight files are
// read and the weights computed, then the segment frames, geometry checks, normals,
// grating data and search cells follow; the model is reported, copied and tabled on
// request, and the phase ends with its consistency warnings.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void surfsetup(RunContext& ctx, DriverState& ds);

// The segment cross-reference: for each entry of a segmented surface kind 1 with the
// entry of the same grid on one of its segments, for each entry of a segment kind 2 with
// the entry of the same grid on its surface (column 4, 0 when there is none).
struct GridArrays;
void buildsegxref(const RunContext& ctx, GridArrays& g);

}  // namespace marvex
