// Phase maps of the two-surface thermo-optic method (`phaseinteg`): a two-component
// field known at the nodes of one surface mesh (the lateral deviation of the rays) is
// integrated, per node, along the node's radial direction from the origin of the surface
// frame out to the node, with the trapezoidal rule over equal steps, and turned into
// waves. Values between nodes come from the point search of the mesh (hitsearch). Also
// `crossprod`, the cross product the ray bending uses.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "solids/hitsearch.hpp"

namespace marvex {

// c = a x b.
void crossprod(const std::array<double, 3>& a, const std::array<double, 3>& b, std::array<double, 3>& c);

// The search cell (column, row; 1-based) of point p in a grid of ncell cells over the box
// [boxmin, boxmax]: a coordinate on a cell boundary belongs to the higher cell, one
// outside the box (or an axis without cells) to cell 1.
std::array<int, 2> phasecell(const std::array<double, 2>& p, const std::array<int, 2>& ncell, const std::array<double, 2>& boxmax,
                             const std::array<double, 2>& boxmin);

struct PhaseIntegInput {
    int pass = 1;                                   // 1 entrance, 2 exit (shown in the failure line)
    const HitMesh* mesh = nullptr;                  // faces and grid ids of the nodes
    std::span<const std::array<double, 10>> nodes;  // per node: x, y, z, r, theta (degrees), ...
    std::span<const double> weights;                // per node; only nodes above 0 are integrated
    std::array<int, 2> ncell{};
    std::array<double, 2> boxmax{}, boxmin{};
    double step = 0.0;                              // nominal step along a path (positive)
    int ncomp = 3;                                  // values per node in data
    std::span<const double> data;                   // components 1 and 2 are the field
    int printlevel = 0;                             // DIAGPRT, for the point search traces
    int tracelevel = 0;                             // above 2: the "pmap" and "step" lines
    double tol = 0.01;
    double wavelength = 1.0;
    double scale = 1.0;                             // factor of the integral (the lens's base index)
};

// Fills result (one value per node, waves) and appends the failure, trace and search
// lines to lines, in node order.
void phaseinteg(const PhaseIntegInput& in, std::span<double> result, std::vector<std::string>& lines);

}  // namespace marvex
