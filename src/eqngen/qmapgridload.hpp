// Flux-map sampling over FE faces (`qmapgridload`): one sample at every point of a flux
// grid lying on a surface, the FE face that encloses it found through the surface's face
// index, and the flux of the sample's cell shared among the face's corner nodes by their
// linear weights. The totals say what entered (qin) and what reached the nodes (qfe); the
// samples that hit no face are counted and their flux stays in qin only, so no power is
// created or lost unnoticed. The surface-load writer calls it once per map; the volume-load
// writer for the entrance and exit faces of a lens.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "records/surfshape.hpp"
#include "surface/faceindex.hpp"

namespace marvex {

struct RunContext;

// The surface the samples fall on.
struct QmapSurface {
    int slot = 0;                      // surface slot (labels of the trace lines)
    const FaceIndex* faces = nullptr;  // the slot's face index over its vertex-frame (x, y)
    SurfShape shape;                   // the prescribed shape: the slopes of the CURV area
    // The node table (owner, grid id, CP, CD, VCID per entry): grid ids of the trace lines.
    std::span<const std::array<std::int32_t, 5>> gridtab;
};

// The flux grid: sample (i, j), i = 1..ny rows, j = 1..nx columns, at x0 + (j-1) dx,
// y0 + (i-1) dy, value v[(i-1) nx + j-1].
struct QmapSamples {
    std::int64_t nx = 0, ny = 0;
    double x0 = 0.0, y0 = 0.0, dx = 0.0, dy = 0.0;
    std::span<const double> v;
};

struct QmapTotals {
    double qin = 0.0;        // flux of every sample, on the mesh or not (reset per call)
    double qfe = 0.0;        // flux handed to nodes (reset per call)
    std::int64_t nmiss = 0;  // samples no face encloses (added to; the caller resets it)
};

// Cosine flags: FLAT (or blank) takes the plane area |dx dy| of a sample, CURV the area on
// the inclined surface.
inline constexpr int kQmapFlat = 0;
inline constexpr int kQmapCurv = 1;

// The factor that turns a sample's plane area into its area on the surface at (x, y):
// sqrt(1 + zx^2 + zy^2) for shapes given as a sag (types below 99), sqrt(1 + (dz/dr)^2)
// for the other shapes, 1 where the shape is not defined.
double qmapareafactor(const SurfShape& shape, double x, double y);

// Samples the grid and adds weight x flux to `load` (one value per node entry, entry e at
// e-1), which it never clears. The sample's flux is |dx dy| (times the area factor under
// CURV) x V(i, j) x absorptivity. With DIAGPRT above 3 the report gets the face found for
// every sample.
void qmapgridload(RunContext& ctx, const QmapSurface& surf, const QmapSamples& map, int cosflag, double absorb,
                  std::span<double> load, QmapTotals& tot);

}  // namespace marvex
