// The format writers of one array of the array interpolation run, behind one front: the
// run hands every completed row of point values to `arrwriterow`, and `arrwritefinish`
// ends the array. Per format: interferogram pair (GRDINT), OASIS grid, Zemax grid sag file
// (ZDAT) with its twist pass, Zemax lens-file grid block (ZGARR), comma-separated table
// (CSV); with them the check-file rows and, for `vizopt` PNG, the value plot and (ZDAT with
// PARAM ZEROSLP NO) the slope X, slope Y and twist plots.
//
// A ZDAT array whose twist pass is due keeps its points until the array is complete and
// writes its lines once, with the twist in place; the others write as the rows come.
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
    bool twist = false;    // ZDAT twist pass due (its lines wait for the last row)
    bool slopeplots = false;
    bool hitrun = false;   // hit-map run: short ZDAT fields, no twist pass, no slope plots
    int wave = 0;          // wavelength number of the plots (hit-map run)
    IntWriter grdint;
    std::vector<double> z, sx, sy, tw;  // per point, kept when needed
    std::vector<std::uint8_t> mask;
    std::vector<double> row;
};

// Whether the twist pass is due for a ZDAT array of data kind `kind` on slot s: PARAM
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
