// The shape-function table of a hit map (`shptab`) and its two passes. The points of a
// hit map do not move from case to case, so the pre-pass `shppass` finds, once per
// request, the triangle of the surface's mesh that encloses each placed point and the
// point's three linear weights (findtria.hpp); every case and extra-output layer then only
// forms weighted sums of nodal values (`shpeval`). The table stays in memory for the run's
// cases.
//
// Nodal values: the lens surface (layer 0) takes value 9 of the grid entry's record in the
// results array (the path difference or birefringence), or value 14 over the wavelength for
// the crystal-axis angle (CAO); a layer takes value 3, or value 8 over the wavelength, of
// the extra-output row of its lens, grid entry, layer and case. A corner for which the
// extra-output table holds no row makes the point a no-data point of that layer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "arrays/findtria.hpp"
#include "arrays/interppass.hpp"

namespace marvex {

struct RunContext;
struct ResultsArray;
struct XoTable;

struct ShpTab {
    std::vector<std::uint8_t> mask;                  // per point: 1 for a no-data point
    std::vector<std::array<std::int32_t, 3>> corner; // per point: its corners as indices into `nodes`
    std::vector<std::array<double, 3>> w;            // per point: the corners' weights
    std::vector<std::int32_t> nodes;                 // the grid entries the table uses, ascending
    std::int64_t outside = 0;                        // points outside the apertures
};

// The pre-pass of one request on its slot: the screen lines "  Begin Array Interpolation:
// SID =" and "  Calc Shape Functions for array pts" and the progress lines (DIAGPRT above
// 0), the trace of every found point (DIAGPRT above 3). meshbase: the point numbering of
// a COSMOS model (arrdef.hpp). The search runs on several cores in fixed blocks.
ShpTab shppass(RunContext& ctx, const TriaSearch& ts, const ArrPlaced& placed, std::int64_t meshbase);

// What one evaluation pass reads.
struct ShpEvalIn {
    int kind = 0;    // data kind 6, 7 or 8
    int fmt = 0;     // the request's format
    int lc = 0;      // disturbance case
    int layer = 0;   // extra-output layer (0: the lens surface)
    int lens = 0;    // the lens whose first surface the slot is (layers above 0)
    const ResultsArray* results = nullptr;
    const XoTable* xo = nullptr;
};

// One pass of one request, case and layer: vraw (waves, or degrees for CAO arrays of the
// birefringence solution), vout and the no-data mask of every point, and the no-data
// counts (outside the apertures; in no triangle or without a row).
void shpeval(RunContext& ctx, const ShpTab& tab, const ArrPlaced& placed, const ShpEvalIn& in, ArrPassValues& out);

// The weighted sum of the corner angles of a CAO point (degrees): corners more than 100
// degrees from the first are brought by 180 towards it, and the sum into [-90, 90].
double caosum(const std::array<double, 3>& a, const std::array<double, 3>& w);

}  // namespace marvex
