// Interpolation on axisymmetric FE models: the surface is a curve in the radial plane meshed
// with 2- or 3-node line elements, and a point of the optical surface is placed by its
// radius alone.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "records/modelrecords.hpp"
#include "surface/faceinterp.hpp"

namespace marvex {

// The line elements of one slot by radius, built once per slot (and again when the node
// radii change). A query tests only the elements whose radius range holds the point and
// keeps the first in stored order, as a scan in stored order would.
struct AxiIndex {
    int slot = 0;
    const ElemTable* elems = nullptr;
    std::vector<double> rad;            // node radius (the x coordinate in the slot's frame) at row e-1
    double r0 = 0.0, dr = 1.0;
    int nb = 0;
    std::vector<std::int64_t> start;    // nb + 1 offsets into items
    std::vector<std::int32_t> items;    // element indices, ascending per bucket
};

// rad: the radius of every entry (row e-1); elements of other owners, with fewer than 2
// nodes, a node entry out of range or a node of weight (column 1) exactly 0.0 take no part.
AxiIndex buildaxiindex(int slot, const ElemTable& elems, std::vector<double> rad,
                       std::span<const std::array<double, 3>> wt);

// Interpolates the case at the point (x, y) of the slot's frame by its radius. An element
// whose two end radii (or the two ends of the part used) are equal takes the end value.
FaceResult axiinterp(const AxiIndex& ax, double x, double y, int kind, const NodeField& field);

}  // namespace marvex
