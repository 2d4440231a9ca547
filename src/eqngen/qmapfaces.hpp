// The face indexes the heat-load writers sample their maps through: one per surface slot,
// built from the surface set-up's node arrays when a map first falls on the slot and kept
// for every later map on it.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "surface/faceindex.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
class ElemTable;

struct QmapFaceCache {
    const GridArrays& g;
    const ElemTable& elems;
    std::vector<std::array<double, 2>> pos;
    std::map<int, FaceIndex> byslot;

    QmapFaceCache(const GridArrays& grids, const ElemTable& table) : g(grids), elems(table) {}
    const FaceIndex& of(const RunContext& ctx, int slot);
};

}  // namespace marvex
