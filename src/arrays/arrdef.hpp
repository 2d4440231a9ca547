// The geometry of an array: the default bounds a HITOUT request takes from its surface, the
// spacing, first point, centre and radius of one array (`arrdef`), the per-slot placement
// the optics programs read (`arrplace`), the numbering of the array points, and the
// geometry lines of the report and of the array files.
//
// An array is laid out in its own axes: point (col, row) lies at (x0 + (col-1) dx,
// y0 + (row-1) dy), rows visited in increasing order, columns within a row likewise; the
// point pass turns it by `rotang` into the surface's fit frame. With CENTER placement the
// bounds are the centres of the outer points, with CORNER the outer edges of the outer
// cells. Lengths are in FE units; the placement and the file lines are in optics units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/rec_cases.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;

struct ArrDef {
    int slot = 0;
    int nx = 0, ny = 0;
    double xstart = 0.0, xend = 0.0, ystart = 0.0, yend = 0.0;  // the request's bounds
    double dx = 0.0, dy = 0.0;            // dy < 0 when the array runs from the top row down
    double x0 = 0.0, y0 = 0.0;            // centre of the first point, in the array's axes
    double xcorner = 0.0, ycorner = 0.0;  // outer corner of the first point's cell
    double xcentre = 0.0, ycentre = 0.0;  // the array's centre, turned and offset into VCID
    double radius = 0.0;                  // half the extent between the first and last row
    double rotang = 0.0;                  // degrees
    int ptmult = 0;                       // slot for NASTRAN and ANSYS models, else 0
};

// Fills the zero bounds of every request from the extents of the surface slots whose id
// it names, and writes them back into the requests. In the hit-map run every surface is
// laid out in plane coordinates (hitrun true); the array interpolation run lays grazing
// surfaces out in axial position and azimuth.
void fillbounds(RunContext& ctx, const GridArrays& g, bool hitrun);

// Why request e cannot be laid out ("" when it can): too few points for its placement, a
// zero extent along x or y, or a GRDINT array of a single row or column.
std::string arrdegenerate(const RunContext& ctx, int e);

// The most points one array may have; a request asking for more stops the run.
inline constexpr std::int64_t kMaxArrayPoints = 25000000;

// When several requests apply to one surface (`reqs`, in deck order), only the last is
// served: the warnings say so once, naming the surface, the data (`what`), the request
// served and those that are not.
void warnunserved(RunContext& ctx, const std::vector<int>& reqs, int sid, std::string_view what);

// The geometry of request e on slot s (the request's bounds already filled).
ArrDef arrdef(const RunContext& ctx, int e, int s);

// Stores the placement of the slot's array (radius, centre in optics units, rotation).
void storeplace(RunContext& ctx, const ArrDef& a);

// Number of point (col, row): ptmult x 1000000 + 1000 row + col for every FE program but
// COSMOS; for COSMOS the running number of the array meshes, `meshbase` (the mesh nodes of
// the slots meshed before this one) + (row - 1) nx + col.
std::int64_t arrpointid(const RunContext& ctx, const ArrDef& a, std::int64_t meshbase, int col, int row);

// The geometry block of one pass in the report (DIAGPRT above 0), with the line naming
// the displacement component for solution codes below 5.
void reportgeometry(RunContext& ctx, const ArrDef& a, int lc, DispComp sagnorm);

// The geometry block of the array files (GRDINT, OASIS and ZDAT), lengths in optics units.
std::vector<std::string> filegeometry(const RunContext& ctx, const ArrDef& a);

}  // namespace marvex
