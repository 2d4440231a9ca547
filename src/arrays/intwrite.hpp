// The interferogram writer (GRDINT): the values of one array as integers, scaled so that
// the largest magnitude maps to 10000, in the ".int" file that CODE V and OSLO attach, and
// the rounding remainder of every value at 10000 times the resolution in its companion
// "x2.int". An application reads v = s i1 / SSZ from the first file and
// v = s (i1 / SSZ + i2 / (10000 SSZ)) from the pair.
//
// The values pass through a scratch form of six significant digits (1X,1PE12.5) on their
// way to the integers, row by row as the pass delivers them; the integers of both files
// are formed from that form. The scratch is held in memory. No-data points are written as
// 32767, the header's NDA value.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arrays/arrdef.hpp"

namespace marvex {

struct RunContext;

// The six-significant-digit scratch form of a value (1PE12.5 written and read back).
double scratchform(double v);

struct IntWriter {
    int nx = 0;
    std::vector<double> scratch;  // the rows in their scratch form
    double maxabs = 0.0;          // largest magnitude below the no-data value (M)
    bool checkrows = false;       // the rows also go to the check file
};

// Starts an array of nx points per row.
void intbegin(RunContext& ctx, IntWriter& w, int nx);

// Takes one completed row of written values (vout(3), no-data points holding 990000000.0).
void introw(RunContext& ctx, IntWriter& w, std::span<const double> row);

// What the end of the files needs besides the rows.
struct IntFinish {
    ArrDef def;
    int kind = 0;              // data kind
    std::string optid3;        // the optic id in three digits (attachment comments)
    double wvlum = 0.0;        // wavelength in micrometres (the surface's own for kind 9)
    bool second = true;        // write the companion file on channel 200
    // Hit-map run: the data word of the "GRD" line follows the solution type, and the map of
    // an extra-output layer carries the layer's shape (Zoff, Curv, conic, R-edg, Z-edg) in
    // its geometry line, its bounds scaled by R-edg over the surface's radius.
    bool hitrun = false;
    const std::array<double, 5>* layer = nullptr;
};

// Writes the attachment comments, the geometry line, the "GRD" line and the integers of
// both files (channel 30 and, with `second`, channel 200), and empties the scratch. Every
// record stays within the 80 characters of the interferogram format: the column line names
// the seven values of the geometry line, which are written 1PE11.4 (77 characters).
void intfinish(RunContext& ctx, IntWriter& w, const IntFinish& f);

// The column line over the geometry line: "!" and the names X-start, X-end, Y-start,
// Y-end, Zoff, Curv, Conic right-aligned in 11 columns each (the "!" in the first).
std::string intcolumnline();

// The scale size of an array whose largest magnitude is m: 10000 / m, 1 for m = 0.
double intssz(double m);

}  // namespace marvex
