// Node geometry for the curvature routines: the linear path takes each entry's point from
// the node table, the nonlinear path from the deformed positions of the case. The
// deformed positions are laid out (3, ngt, ndt): x, y, z of entry e in case lc at
// 3·((lc − 1)·ngt + (e − 1)).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "records/polytype.hpp"
#include "rigidbody/rbres.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct NodeXY {
    double x = 0.0, y = 0.0, r = 0.0, thdeg = 0.0;
};

// The point of entry e (1-based) in case lc: from defxyz when it is not empty, otherwise
// the undeformed position with its radius and angle from the node table.
inline NodeXY nodexy(const GridArrays& g, std::span<const double> defxyz, std::int64_t lc, std::int64_t e)
{
    const auto ie = static_cast<std::size_t>(e - 1);
    if (defxyz.empty()) return {g.gridxyz[ie][kNodeX], g.gridxyz[ie][kNodeY], g.gridxyz[ie][kNodeR], g.gridxyz[ie][kNodeTheta]};
    const auto at = static_cast<std::size_t>(3 * ((lc - 1) * g.ngt + (e - 1)));
    const double x = defxyz[at], y = defxyz[at + 1];
    return {x, y, std::sqrt(x * x + y * y), std::atan2(y, x) * 57.29577951308232};
}

// The rigid-body motion of slot s in case lc of a set, or none for a case the set does
// not hold (the rigid-body augmentation cases, which are not fitted).
inline std::array<double, 6> curvmotion(const RbSet& set, int s, std::int64_t lc)
{
    if (s < 1 || s > set.nslot || lc < 1 || lc > set.ncase) return {};
    return set.at(s, lc);
}

// True for the geometry types whose base conic the curvature fits use: conic (1) and the
// asphere family (30-39), with flat (0) when allowflat.
inline bool conicgeom(int geomtype, bool allowflat)
{
    return geomtype == polytype::CONIC || isasphere(geomtype) || (allowflat && geomtype == polytype::FLAT);
}

}  // namespace marvex

namespace marvex {

// The slot's aperture radius for the power basis: the set-up's Rmax, or the largest node
// radius of the slot's entries when the set-up left none; 0 when the slot has no extent.
inline double slotrmax(const GridArrays& g, int slot, std::int64_t first, std::int64_t count)
{
    double rmax = g.aperrmax[static_cast<std::size_t>(slot)];
    if (rmax > 0.0) return rmax;
    rmax = 0.0;
    for (std::int64_t e = first; e < first + count; ++e) rmax = std::max(rmax, g.gridxyz[static_cast<std::size_t>(e - 1)][kNodeR]);
    return rmax;
}

}  // namespace marvex
