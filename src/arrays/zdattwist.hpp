// The grid twist pass of a Zemax grid sag file (`zdattwist`): the cross derivative
// d2z/dxdy of every point with data, formed by finite differences from the two slope fields
// of the array.
//
// The twist is the mean of an x part (dz/dy differenced along x) and a y part (dz/dx
// differenced along y); each part is the mean of the one-sided differences towards the
// neighbours that exist and have data. Interior points so use both neighbours, edge points
// the one inward neighbour, corners one in each direction; a point lacking a neighbour with
// data in x or in y keeps 0. The spacings are the signed spacings of the array in the unit
// of the file's lengths, so the twist has the file's units and its sign follows the
// direction of the rows.
//
// The array run holds the values it writes, so the pass works on them in memory and the
// run writes its files once, with the twist in place: the grid file and, for PATRAN and
// FEMAP, the slope-form lines of the array's visualisation-mesh nodal results file carry
// the twist of the pass (the bytes a rewrite of the grid file read back would give, since
// its 1PE23.16 values are the same doubles).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace marvex {

// One array's slope fields, row by row (nx points per row, ny rows).
struct TwistGrid {
    int nx = 0, ny = 0;
    double dx = 0.0, dy = 0.0;          // signed spacings in file units
    std::span<const std::uint8_t> mask;  // 1 for a point without data
    std::span<const double> sx, sy;      // dz/dx and dz/dy
};

// The twist of every point (0 where it cannot be formed and at points without data).
std::vector<double> zdattwist(const TwistGrid& g);

}  // namespace marvex
