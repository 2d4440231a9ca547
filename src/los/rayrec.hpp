// The records of the ray trace through the optical surfaces.
//
// `RayRec` is one ray: a point and unit direction cosines in one coordinate system of
// the run. `DrbTab` is the rigid-body perturbation of every surface slot (Tx, Ty, Tz in
// FE units, Rx, Ry, Rz in radians, in the slot's vertex frame about its origin).
// `RayTrace` gathers what one series of traces needs besides the run: the working shapes
// of the surfaces (a radius changed for a curvature sensitivity lives only here), the
// aperture tables, the perturbation table, the fitted polynomials of the deformed-surface
// modes, and per slot the record of intersections that did not converge.
#pragma once

#include <array>
#include <vector>

#include "common/geometry.hpp"
#include "model/slotshape.hpp"
#include "records/surfshape.hpp"

namespace marvex {

struct RunContext;
struct FittedPolyTables;

struct RayRec {
    Vec3 x{};   // point
    Vec3 q{};   // unit direction cosines
    int cid = 0;  // coordinate system the ray is given in
};

using RbRow = std::array<double, 6>;  // Tx, Ty, Tz, Rx, Ry, Rz

struct DrbTab {
    std::vector<RbRow> rows;  // index slot (element 0 unused)

    explicit DrbTab(int nslot = 0) : rows(static_cast<std::size_t>(nslot > 0 ? nslot : 0) + 1, RbRow{}) {}
    RbRow& row(int slot) { return rows[static_cast<std::size_t>(slot)]; }
    const RbRow& row(int slot) const { return rows[static_cast<std::size_t>(slot)]; }
    void clear() { rows.assign(rows.size(), RbRow{}); }
};

// Trace modes.
inline constexpr int kTraceQuiet = -1;      // nominal, prints nothing
inline constexpr int kTraceNominal = 0;     // nominal, prints its table and may warn
inline constexpr int kTracePerturbed = 1;   // the drbtab rows are applied
inline constexpr int kTraceDeformed = 2;    // as 0 with the fitted polynomials added to the sags
inline constexpr int kTraceDeformedPerturbed = 3;  // as 1 with the fitted polynomials

// Intersection status (`imiss`).
inline constexpr int kHit = 0;
inline constexpr int kOutsideAllApertures = 1;
inline constexpr int kInsideObstruction = 2;
inline constexpr int kNotConverged = 3;
inline constexpr int kInternalReflection = 4;

struct RayTrace {
    int nsurf = 0;                         // surface slots 1..nsurf, in deck order
    std::vector<SurfShape> shapes;         // working shape per slot (index slot)
    ApertureTables apertures;
    std::vector<double> rmax;              // largest radius per slot, for the geometry messages
    DrbTab drb;
    const FittedPolyTables* fitted = nullptr;  // modes 2 and 3
    std::vector<char> nonconverged;        // per slot: an intersection returned kNotConverged
};

// The record for the run's surfaces (slots 1 .. number of SURFACE cards) with every
// perturbation zero. rmax, when given, holds the largest radius of each slot (index slot).
RayTrace makeraytrace(const RunContext& ctx, const std::vector<double>& rmax = {});

}  // namespace marvex
