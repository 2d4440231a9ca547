// The enclosing triangle of a point on a surface (`findtria`): the element of the slot
// that holds the point, the three corners of the triangle that holds it and the point's
// linear (area) weights on them. The hit-map run locates its array points with it once per
// request, and the surface heat-load mapping its load points.
//
// Which element wins is fixed by an ordered search: the slot's elements whose nodes all
// carry an area weight are taken in four sweeps by how their search cell (the NCELL cells
// of the set-up) stands to the point's cell (the same cell, an edge neighbour, a corner
// neighbour, every other cell), each sweep in element-table order, and the first element
// with a triangle that holds the point (area coordinates in [-0.001, 1.001]) wins. A point
// outside the slot's box along an axis is searched from cell 1 along that axis. Elements of
// 4 and 8 nodes are tested on the triangles (N1, N2, N3) and (N1, N3, N4), every other
// element on its first three nodes only (a 6-node triangle on its corners).
//
// The search runs on the slot's face index (surface/faceindex.hpp), built once per slot:
// only the elements whose box can hold the point are tested, and among those that hold it
// the one the four sweeps reach first is kept, so the answer is that of the full sweeps.
#pragma once

#include <array>
#include <cstdint>

#include "surface/faceindex.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;

// The search structure of one slot (node positions x, y in the vertex frame).
struct TriaSearch {
    FaceIndex face;
    const GridArrays* grids = nullptr;
};

TriaSearch findtriaindex(const RunContext& ctx, const GridArrays& g, const ElemTable& elems, int slot);

struct TriaHit {
    int notfound = 1;
    int elemid = 0;                       // element id
    std::array<std::int32_t, 8> nodes{};  // grid entries of the corners in slots 1 to 3
    std::array<double, 8> w{};            // their weights (1 - xi - eta, xi, eta)
    double xi = 0.0, eta = 0.0;
};

// The enclosing triangle of (x, y), without trace lines (safe to call from several threads).
TriaHit findtriahit(const TriaSearch& ts, double x, double y);

// The same, with the two trace lines of a found point in the report when DIAGPRT is above
// 3 (ptid: the point's number).
TriaHit findtria(RunContext& ctx, const TriaSearch& ts, std::int64_t ptid, double x, double y);

// The trace lines of a hit that findtriahit gave (nothing for a point not found, or with
// DIAGPRT 3 or below).
void findtriatrace(RunContext& ctx, const TriaSearch& ts, std::int64_t ptid, const TriaHit& h);

// The four full sweeps over the element table, element by element: the answer the index
// must give (tests and benchmarks).
TriaHit findtriascan(const TriaSearch& ts, double x, double y);

}  // namespace marvex
