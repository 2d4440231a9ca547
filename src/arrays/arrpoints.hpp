// Where the points of one array lie on their surface: each point of the array grid is
// turned by the request's rotation into the surface's fit frame, carried into its vertex
// frame (put onto the surface first for grazing surfaces), tested against the apertures
// and obstructions, and folded into the modelled sector of a symmetric model. None of
// this depends on the load case, so a request's points are placed once per slot and call
// and every case reuses them.
#pragma once

#include <cstdint>
#include <vector>

#include "arrays/arrdef.hpp"
#include "arrays/pointvalues.hpp"

namespace marvex {

struct RunContext;
struct ApertureTables;

// One placed array point (`arrpt` without its values).
struct ArrPt {
    double xs = 0.0, ys = 0.0;   // position in the fit frame
    double xv = 0.0, yv = 0.0;   // position in the vertex frame (grazing: axial, azimuth)
    double xr = 0.0, yr = 0.0;   // where the data are interpolated (folded into the modelled sector)
    double pang = 0.0;           // polar angle of (xv, yv), degrees (grazing: the azimuth)
    double redang = 0.0;         // the angle folded into the modelled sector
    std::int32_t sectno = 0;     // sector holding the point (0: no folding)
    std::int8_t mirsgn = 1;      // mirror sign of the sector
    std::int8_t outside = 0;     // 1: outside the apertures or inside an obstruction
    PointDirection dir;          // direction of the written component
};

// The placed points of one request on one slot, row by row (point (col, row) at
// (row - 1) nx + col - 1).
struct ArrPlaced {
    ArrDef def;
    bool grazing = false;
    std::vector<ArrPt> pts;
    std::int64_t inside = 0;     // points inside the apertures
};

// Places every point of the array `def` of slot s (request component sagnorm). A frame
// missing from the coordinate-system table stops the run in transpt; a grazing point that
// cannot be put onto its surface stops it in slump.
// The hit-map run (plane) lays every surface out in plane coordinates.
ArrPlaced placepoints(RunContext& ctx, const ArrDef& def, DispComp sagnorm, const ApertureTables& tabs, bool plane = false);

// The sector of polar angle pang (degrees) among nseg sectors: sectno (0 when no sector
// holds the angle), mirror sign and folded angle.
struct SectorFold {
    int sectno = 0;
    int mirsgn = 1;
    double redang = 0.0;
};
SectorFold foldsector(double pang, int nseg);

}  // namespace marvex
