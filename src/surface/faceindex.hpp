// The spatial index of one surface slot's FE faces, built once per slot (and again only when
// the node positions change), and the search for the face that encloses a point.
//
// The engine's rule for which face encloses a point is an ordered search: the slot's
// elements are taken in four passes by how their search cell (the NCELL cells of the
// set-up) relates to the point's cell (same cell, edge neighbour, corner neighbour, the
// rest), each pass in stored order, and the first element with a triangle that holds the
// point (local coordinates in [-0.001, 1.001]) wins. The index gives, for a point, the few
// elements whose box can hold it; the search tests those and keeps the one the ordered
// passes would reach first, so a point on an edge shared by two faces goes to the same
// face as the full search would give it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "records/modelrecords.hpp"
#include "surface/facecache.hpp"

namespace marvex {

// The NCELL search cells of a slot: the box of its nodes in its two in-plane coordinates
// and the cell counts.
struct CellBox {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    int ncx = 0, ncy = 0;
};

// The point's search cell, carried from one point to the next (a coordinate outside the
// box keeps the previous index). Owned by the caller; starts at 0, 0.
struct FaceSearchState {
    int ix = 0, iy = 0;
};

// Updates the state with the cell of (px, py): for each coordinate with a cell count of 1
// or more, cell i spans [min + (i-1) d, min + i d] with both ends, the highest matching cell
// wins, and a coordinate in no cell leaves its index. Returns true when both coordinates
// fell in a cell.
bool pointcell(const CellBox& box, double px, double py, FaceSearchState& st);

struct FaceIndex {
    int slot = 0;
    bool ztheta = false;                           // in-plane coordinates are (z, theta degrees)
    const ElemTable* elems = nullptr;              // the element table (not owned)
    std::vector<std::array<double, 2>> pos;        // in-plane coordinates of entry e at row e-1
    std::vector<std::array<std::int32_t, 2>> ecell;  // search cell column, row per element
    CellBox cells;
    // Uniform bucket grid over the boxes of the slot's usable elements.
    double bx0 = 0.0, by0 = 0.0, bdx = 1.0, bdy = 1.0;
    int nbx = 0, nby = 0;
    std::vector<std::int64_t> start;   // nbx*nby + 1 offsets into items
    std::vector<std::int32_t> items;   // element indices (0-based), ascending per bucket
    std::vector<std::uint8_t> usable;  // per element: 1 when it takes part in the search
    std::int64_t nusable = 0;          // elements of the slot that take part in the search
    // The ISO and CUBIC matrices of the elements, formed as points fall in them (none for
    // an index not made by buildfaceindex: the schemes then form them per call).
    FaceCacheRef cache;
};

// In-plane coordinates of every entry from the set-up's coordinate rows (x, y, z, r, theta
// in the vertex frame first): (x, y), or (z, theta) for a slot described in axial position
// and azimuth.
std::vector<std::array<double, 2>> slotpositions(std::span<const std::array<double, 10>> gridxyz, bool ztheta);

// Builds the index of slot `slot`. Elements of other owners, with fewer than 3 nodes, with a
// node entry outside 1..pos.size() or with a node whose weight (wt, column 1 at row e-1) is
// exactly 0.0 take no part. elemcell: the search cell of each element (row per element).
FaceIndex buildfaceindex(int slot, bool ztheta, const ElemTable& elems,
                         std::span<const std::array<std::int32_t, 3>> elemcell,
                         std::vector<std::array<double, 2>> pos, std::span<const std::array<double, 3>> wt,
                         const CellBox& cells);

// Where a point lies: the enclosing element and triangle and its local coordinates. Valid
// for every case while the index (the geometry) stays the same.
struct FaceHit {
    std::int32_t elem = -1;            // 0-based element index; -1 when no face encloses the point
    int pass = 5;                      // search pass that found it (5: none)
    int tested = 0;                    // elements tested
    bool reversed = false;             // element numbered clockwise, used in reverse order
    std::array<std::int32_t, 3> g{};   // triangle corner entries in the order of xi, eta
    double xi = 0.0, eta = 0.0;
    double area = 0.0;                 // area of the enclosing triangle
    double px = 0.0, py = 0.0;         // the point as used (theta raised by 360 across the wrap)
    double py0 = 0.0;                  // the point's second coordinate as given
    bool stateful = false;             // the choice depended on the incoming search cell
};

// Finds the face enclosing (px, py), updating the search state as the ordered search does.
FaceHit facelocate(const FaceIndex& ix, double px, double py, FaceSearchState& st);

// The element the ordered four-pass scan over every element would choose (with the same
// search state handling); the reference the index must agree with, and the brute force the
// benchmark compares against.
FaceHit facelocatescan(const FaceIndex& ix, double px, double py, FaceSearchState& st);

}  // namespace marvex
