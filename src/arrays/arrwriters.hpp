// The format writers of one array of the array interpolation run, behind one front: the
// run hands every completed row of point values to `arrwriterow`, and `arrwritefinish`
// ends the array. Per format: interferogram pair (GRDINT), OASIS grid, Zemax grid sag file
// (ZDAT) with its twist pass, Zemax lens-file grid block (ZGARR), comma-separated table
// (CSV); with them the check-file rows and, for `vizopt` PNG, the value plot and (ZDAT with
// PARAM ZEROSLP NO) the slope X, slope Y and twist plots.
//
// Zemax reads the first point line of a grid as the point at the upper left (smallest x,
// largest y), then moves along x and down, and takes only the magnitudes of the header's
// spacings. The Zemax files (ZDAT and ZGARR) are therefore written from the top row down
// and from the smallest x whatever the order of the request's bounds, with the slopes as
// derivatives along the array's own axes (turned from the vertex frame for a rotated
// array), so that every column agrees with the z column as Zemax places it. A Zemax array
// whose twist pass is due, or whose rows or columns run the other way, keeps its points
// until the array is complete and writes its lines once; the others write as rows come.
#pragma once

#include <cstdint>
#include <vector>

#include "arrays/arrdef.hpp"
#include "arrays/intwrite.hpp"

namespace marvex {

struct RunContext;
struct ArrPassValues;

struct ArrWriter {
    ArrDef def;
    int kind = 0, fmt = 0, vis = 0, lc = 0;
    bool check = false;    // check rows
    bool png = false;      // value plot
    bool slopes = false;   // ZDAT slopes kept for the twist pass or the slope plots
    bool twist = false;    // twist pass due (ZDAT and ZGARR)
    bool hold = false;     // Zemax lines wait for the last row (twist pass or file order)
    bool flipx = false;    // the array's columns run towards smaller x
    bool flipy = false;    // the array's rows run upwards
    bool slopeplots = false;
    bool hitrun = false;   // hit-map run: short ZDAT fields, no twist pass, no slope plots
    int wave = 0;          // wavelength number of the plots (hit-map run)
    IntWriter grdint;
    std::vector<double> z, sx, sy, tw;  // per point, kept when needed
    std::vector<std::uint8_t> mask;
    std::vector<double> row;
};

// Whether the twist pass is due for a Zemax array (ZDAT or ZGARR) of data kind `kind` on slot s: PARAM
// ZEROSLP NO, and a data kind other than the fitted polynomials unless the slot is fitted
// with the extended Zernike family.
bool arrtwistdue(const RunContext& ctx, int kind, int s);

// Starts the array after its comment header: the format's own header lines. The hit-map
// run passes hitrun and its wavelength number.
void arrwritebegin(RunContext& ctx, ArrWriter& w, const ArrDef& a, int e, int kind, int lc, bool hitrun = false,
                   int wave = 0);

// Row r (0-based) of the pass values is complete.
void arrwriterow(RunContext& ctx, ArrWriter& w, int r, const ArrPassValues& v);

// Ends the array: closing lines, plots, the GRDINT integers (f), the ZDAT twist pass.
void arrwritefinish(RunContext& ctx, ArrWriter& w, const IntFinish& f);

}  // namespace marvex
