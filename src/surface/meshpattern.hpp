// The flat mesh patterns of the aperture mesher: which shape codes and section counts it
// can mesh, how many grids and elements a pattern has, its ring radii, and the grids and
// elements themselves. Everything here is pure: grids are numbered by their position in
// creation order (0 the centre grid of the ring and rectangle patterns) and elements name
// grids by that position; `meshaper` turns positions into ids and writes the listings.
//
// The same inputs always give the same pattern, so a caller may count first, size its
// arrays, and ask again for the grids or the elements.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/geometry.hpp"
#include "records/meshcode.hpp"

namespace marvex {

// One aperture's mesh inputs: shape code, integer parameters n and m, real parameters a
// and b, and the radius of curvature R of the surface (0 for flat).
struct MeshShape {
    int shape = 0;
    int n = 0, m = 0;
    double a = 0.0, b = 0.0, R = 0.0;
};

bool isringpattern(int shape);   // ELLI, HEX and the polar codes
bool ispolarpattern(int shape);  // codes 11..18
bool isrectpattern(int shape);   // RECTQ, RECTT
bool iscylpattern(int shape);    // GRCQZ, GRCTZ
bool quadpattern(int shape);     // the pattern's elements (after the centre fan) are quadrilaterals

// Why the mesher refuses a shape and section count, or "" when it meshes them. A section
// count without a sector model of the pattern is refused here too (`symmetryrefused`
// tells that case apart, as it has its own message).
bool symmetryrefused(int shape, int nseg);
std::string meshrefusal(const MeshShape& s, int nseg);

struct MeshCounts {
    std::int64_t grids = 0, elems = 0;
};
// Counts of an accepted shape and section count.
MeshCounts meshcounts(const MeshShape& s, int nseg);

// The ring radii r_1..r_n of a ring pattern (empty for the others).
std::vector<double> ringradii(const MeshShape& s);

// One element of a pattern: corner count (3 or 4) and the corners as grid positions.
struct PatternElem {
    int nn = 0;
    std::array<std::int64_t, 4> g{};
};

struct MeshPattern {
    std::vector<Vec3> xyz;            // grids in creation order, in the aperture frame
    std::vector<PatternElem> elems;   // elements in creation order (when asked for)
    int idoffset = 0;                 // grid position k has id G0 + idoffset + k (cylinders: 1)
};

// The pattern of an accepted shape and section count; elements only when asked for.
MeshPattern buildpattern(const MeshShape& s, int nseg, bool elements);

}  // namespace marvex
