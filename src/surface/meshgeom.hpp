// Element geometry of surface elements: how much area each node of an element stands for
// (its true share in three dimensions and its share projected onto the x-y plane of the
// coordinates used) and which way the element faces at each node. The surface weights
// build the nodes' area weights from the projected shares and the surface area from the
// true ones; the surface normals and the wavefront evaluation mesh use the normals.
#pragma once

#include <array>
#include <vector>

#include "common/geometry.hpp"
#include "records/modelrecords.hpp"

namespace marvex {

inline constexpr int kMaxElemNodes = 20;

// Per-node results of one element, in the element's node order; entries beyond its node
// count stay 0.
struct ElemShares {
    std::array<double, kMaxElemNodes> a{};  // true area share
    std::array<double, kMaxElemNodes> b{};  // projected area share
    std::array<Vec3, kMaxElemNodes> n{};    // unit normal (mid-side nodes: average of two corners)
};

// Shares of a six- or eight-node element from its corner and mid-side triangles. flag 0:
// projected areas (z differences taken as 0), no normals; flag 1: true areas, and the
// normals of the corner triangles for six- and eight-node elements. Other node counts
// give zero shares and zero normals. `normals` may be null with flag 0.
void elemarea(int n, int flag, const std::array<Vec3, kMaxElemNodes>& p, std::array<double, kMaxElemNodes>& s,
              std::array<Vec3, kMaxElemNodes>* normals);

// Shares and normals of element `e`, whose node fields hold 1-based positions in
// `gridxyz`. geomtype is the slot's geometry type code (99..109: the unrolled
// circumference and axial plane of the fit frame); axisym 1 treats the element as a line
// in the (radius, axial) plane revolved about the axis. A node position outside the table
// gives the element zero shares.
void meshgeom(ElemView e, int geomtype, const std::vector<std::array<double, 10>>& gridxyz, int axisym,
              ElemShares& out);

}  // namespace marvex
