// The grid twist pass of a Zemax grid sag file (`zdattwist`): the cross derivative
// d2z/dxdy of every point with data, formed by finite differences from the two slope fields
// of the array, and the rewrite of the array's block in the visualisation-mesh nodal
// results file of PATRAN and FEMAP, whose lines carry the same four values.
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
// run writes its file once, with the twist in place: the bytes are those a rewrite of the
// file read back would give (its 1PE23.16 values are the same doubles).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/codes.hpp"

namespace marvex {

struct RunContext;
struct ArrDef;

// One array's slope fields, row by row (nx points per row, ny rows).
struct TwistGrid {
    int nx = 0, ny = 0;
    double dx = 0.0, dy = 0.0;          // signed spacings in file units
    std::span<const std::uint8_t> mask;  // 1 for a point without data
    std::span<const double> sx, sy;      // dz/dx and dz/dy
};

// The twist of every point (0 where it cannot be formed and at points without data).
std::vector<double> zdattwist(const TwistGrid& g);

// Where this array's block lies in the visualisation-mesh nodal results file.
struct TwistNodalBlock {
    int unit = 0;                  // the nodal file's channel
    FeaPost post = FeaPost::None;  // PATRAN and FEMAP files are rewritten, others left alone
    std::int64_t offset = 0;       // byte offset where the block begins (ChannelTable::tell)
    std::int64_t lines = 0;        // lines the array wrote to it (0: none, nothing rewritten)
    std::int64_t meshbase = 0;     // COSMOS running numbers: mesh nodes of the slots before
};

// Rewrites the array's block from its offset with the twist, one line per point with data,
// rows outer: the point id and z, dz/dx, dz/dy and twist. PATRAN (I8,4(1PE13.5)), FEMAP
// (I8,4(",",1PE12.5),","). The file ends after the block; what precedes it is untouched.
void zdattwistnodal(RunContext& ctx, const TwistNodalBlock& b, const ArrDef& a, std::span<const std::uint8_t> mask,
                    std::span<const double> z, std::span<const double> sx, std::span<const double> sy,
                    std::span<const double> twist);

}  // namespace marvex
