// The extra-output table of the path-integration runs (`xodata`): the values the
// integrators found on the extra-output layers of each lens (the LENXO layers between its
// two surfaces), as rows on scratch channel 70 and layer shapes on channel 71.
//
// Channel 70: one list-directed row per lens k, grid entry g, layer l (1..L(k)) and
// disturbance case c, holding k, g, l, c and twelve values, the quantities the integrator
// stores for the lens surface in values 7 to 18 of the results array, in the same units.
// The rows of lens 1 come first, then those of lens 2 and so on; lens k owns
// ndt x G(k) x L(k) rows (G(k) the entrance nodes its integrator walked).
// Channel 71: one list-directed record per lens and layer, in lens and layer order: k, l,
// then Zoff, Curv, conic, R-edg and Z-edg of the layer.
//
// The readers (hit-map run) load the rows once per call into a key table with its index
// and a value table, and look a row up by lens, grid entry, layer and case through
// `nrowxo`. The layers of a surface slot are those of the lens whose first surface is the
// slot; a slot that is no lens's first surface has none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "run/rowindex.hpp"

namespace marvex {

struct RunContext;

inline constexpr int kXoValues = 12;
inline constexpr int kMaxXoLayers = 19;

struct XoTable {
    XoRowTable keys;                                   // row r at keys.keys[r - 1], with its index
    // Row r at values[r - 1]: its value 3 (path difference, birefringence) and value 8
    // (crystal-axis angle), the two the readers take; the other ten stay on the file.
    std::vector<std::array<double, 2>> values;
    std::int64_t nrows = 0;                            // rows read (nxorow)
    std::vector<int> grids;                            // G(k), index lens (0 unused)
    std::vector<int> layers;                           // L(k), index lens (0 unused)
    int ndt = 0;
};

// Loads the table from channel 70 (nothing is read when the run wrote no row), with the
// dump " ##scratch data fs7" in the report when DIAGPRT is above 3. A row that cannot be
// read stops the run naming it.
XoTable xoload(RunContext& ctx, int ndt);

// The row holding (grid, layer, lc) in the block of lens k, or 0 when the block holds no
// such row (nrowxo: a block reaching past the rows read stops the run).
std::int64_t xorowof(RunContext& ctx, const XoTable& t, int lens, int grid, int layer, int lc);

// The lens whose first surface is slot s (the first in lens order), or 0.
int xolensofslot(const RunContext& ctx, int s);

// The largest layer count of any lens.
int xomaxlayers(const RunContext& ctx);

// Layer shapes of every lens, read from channel 71 in the order written: shapes[k][l - 1]
// holds Zoff, Curv, conic, R-edg, Z-edg of layer l of lens k. A record whose lens or layer
// is not the one due (or a missing record) writes the report lines " ",
// "  **Error: bad data in xodata" and "    ks,loopxo=" with the lens and layer due, and
// stops the run.
using XoShape = std::array<double, 5>;
std::vector<std::vector<XoShape>> xoshapes(RunContext& ctx);

}  // namespace marvex
