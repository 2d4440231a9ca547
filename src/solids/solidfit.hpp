// Polynomial interpolation inside one solid element: the kind code that tells a caller how
// to assemble the nodal values, the choice between a fit over all nodes of the element and
// the linear weights of its tetrahedron, and the fits themselves (`hexinterp` for 8- and
// 20-node hexahedra, the 10-node tetrahedron, and the least-squares fit of 13- and 15-node
// pyramids and wedges), in model coordinates relative to the element's node 1.
//
// A fit is formed once per element and kept in a SolidFit, so consecutive points in the
// same element evaluate it without solving again; the weights are those of a fresh fit.
#pragma once

#include <array>

#include "common/codes.hpp"
#include "common/geometry.hpp"

namespace marvex {

inline constexpr int kSolidMaxNodes = 20;

// Weights of up to 20 nodes and their x, y, z gradients.
struct SolidWeights {
    std::array<double, kSolidMaxNodes> w{};
    std::array<std::array<double, kSolidMaxNodes>, 3> grad{};
};

// How the weights of a located point (`LocResult::kind`) take the element's node values:
// at the nodes as listed, over the 20 nodes of a quadratic hexahedron whose mid-side nodes
// carry values, over a 20-node hexahedron whose values stand at the corners only, or over
// an 8-node hexahedron whose mid-side values the caller completes from the corners.
enum class SolidKind : int { Nodes = 0, Hex20 = 1, Hex20Corners = 2, Hex8 = 3 };

constexpr int codeof(SolidKind k) { return static_cast<int>(k); }

// The kinds whose mid-side weights fold onto the 8 corners.
constexpr bool cornerfolded(SolidKind k) { return k == SolidKind::Hex20Corners || k == SolidKind::Hex8; }

// Kind of an element of w nodes: Hex8 for 8 nodes, Hex20Corners or Hex20 for 20 nodes by
// solution and FE program, Nodes otherwise.
SolidKind solidkindcode(int w, SolType sol, FeaProg fea);

// Whether an element of w nodes gets the polynomial fit (true) or the linear weights of
// its tetrahedron.
bool solidfitused(int w, SolType sol, FeaProg fea);

// The fit of one element: the solved coefficient matrix X (terms by nodes), held by terms
// (X(k, j) at x[20 k + j]) so that an evaluation runs along its rows, kept for the points
// that follow in the same element.
struct SolidFit {
    int nodes = 0;   // w: 8 (fitted on 20 points), 10, 13, 15 or 20
    int terms = 0;   // 20, 10 or 11
    int status = 1;  // 0 usable; 1 rejected (singular, or the inverse check failed)
    Vec3 origin{};   // node 1
    std::array<double, 400> x{};
};

// Forms the fit of an element of w nodes from its node coordinates (model coordinates, w
// of them in element order). An 8-node hexahedron is completed with its 12 edge midpoints.
void solidfitbuild(int w, const Vec3* nodes, SolidFit& f);

// The weights and gradients of a usable fit at point p (model coordinates): 20 for the
// hexahedra, w for the others.
void solidfiteval(const SolidFit& f, const Vec3& p, SolidWeights& out);

// The hexahedron fit with the weights at once: relnodes and prel relative to node 1.
// status 0 accepted, 1 rejected (weights and gradients then zero).
void hexinterp(int w, const Vec3* relnodes, const Vec3& prel, SolidWeights& out, int& status);

// The edges (corner pairs, 1-based) whose midpoints are nodes 9..20 of a hexahedron.
inline constexpr int kHexEdges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                                         {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};

}  // namespace marvex
