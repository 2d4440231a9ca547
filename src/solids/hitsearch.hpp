// Point search and linear interpolation on the two-dimensional mesh of one lens surface
// (`hitsearch`): the face that holds a point (x, y) and the values of its corner nodes
// carried there with the triangle's linear weights. The two-surface thermo-optic method
// uses it to carry nodal values of one surface mesh to the points of its phase-map paths
// and to the grids of the exit surface.
//
// The search runs four passes over the faces, ordered by the faces' search cells against
// the point's cell: the point's own cell, the cells sharing a side, the cells sharing a
// corner, then every other face; within a pass the faces come in table order and the
// first face that holds the point wins. A face is its first triangle (corners 1, 2, 3)
// and, for 4 and 8 nodes, the second one across the diagonal from corner 1 to corner 3;
// a triangle holds the point when its area coordinates lie within [-tol, 1 + tol].
//
// The faces of each cell are listed once per mesh (HitMesh), so the first three passes
// only visit the faces of the 3 x 3 cells around the point; the face found, the weights
// and the trace (pass and count of faces examined) are those of the plain four passes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace marvex {

// One face: node count (3, 4, 6 or 8), element id and the corner nodes (1-based
// positions in the mesh's node list; corner 4 only for 4 and 8 nodes).
struct HitFace {
    int nn = 0;
    int eid = 0;
    std::array<int, 4> corner{};
};

// A surface mesh: grid id per node, the faces in table order with their search cells
// (column, row), and the faces of each cell (built by preparehitmesh).
struct HitMesh {
    std::vector<int> gid;
    std::vector<HitFace> faces;
    std::vector<std::array<int, 2>> facecell;
    std::unordered_map<std::int64_t, std::vector<int>> bycell;  // cell key -> faces (0-based, ascending)
};

// Lists the faces of each cell; call after the faces are set and before a search.
void preparehitmesh(HitMesh& m);

struct HitResult {
    int notfound = 1;
    int pass = 5;        // pass of the face found (5 not found)
    long examined = 0;   // faces examined
    int face = -1;       // face found (0-based)
    std::array<int, 3> corner{};        // the triangle's corners (node positions)
    std::array<double, 3> weight{};     // L1, L2, L3
};

// Searches point (x, y) in cell `cell` with tolerance tol over the node coordinates xy
// (one pair per node) and interpolates ncomp values per node from data (node after node)
// into values (0 when not found). With printlevel above 3 the trace lines are appended
// to trace (when not null); `label` names the point in them.
HitResult hitsearch(int label, const std::array<double, 2>& point, const std::array<int, 2>& cell, const HitMesh& mesh,
                    std::span<const std::array<double, 2>> xy, int ncomp, std::span<const double> data,
                    std::span<double> values, int printlevel, std::vector<std::string>* trace, double tol);

}  // namespace marvex
