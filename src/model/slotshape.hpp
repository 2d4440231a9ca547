// What the model reader asks of a surface slot's prescribed shape: its sag and slopes at a
// point of its vertex system (offset frames, grids of solid elements on a surface), the
// clear-area test and the slumping of a grid onto the surface (SLUMP runs). The shape
// routines themselves are in shapes/; this file turns a slot of the surface table into
// their inputs.
#pragma once

#include <array>
#include <vector>

#include "common/geometry.hpp"
#include "shapes/aperture.hpp"
#include "shapes/gsurf.hpp"
#include "records/surfshape.hpp"

namespace marvex {

struct RunContext;

// The shape values of one slot as the surface table holds them.
SurfShape slotshape(const RunContext& ctx, int slot);

struct SurfValue {
    double value = 0.0;  // sag z (geometry types below 99) or radius (99 and above)
    double d1 = 0.0;     // slopes along the two surface coordinates
    double d2 = 0.0;
    ShapeMiss miss = ShapeMiss::Valid;  // Outside: outside the shape's domain; Vertical: slopes not formed
};

// The slot's shape at (u, v) of its VCID: (x, y) for geometry types below 99, (axial
// position z, azimuth in degrees) for types 99 and above.
SurfValue surfvalue(const RunContext& ctx, int slot, double u, double v);

// The deck's apertures and obstructions as the clear-area test takes them.
struct ApertureTables {
    std::vector<ApertureEntry> aper, obst;
};
ApertureTables aperturetables(const RunContext& ctx);

// True when the point (x, y, z in the slot's VCID and in its FCID) lies in the slot's
// clear area.
bool insideaperture(const RunContext& ctx, const ApertureTables& tabs, int slot, const Vec3& vcid, const Vec3& fcid);

// Moves a grid (coordinates in system cp) onto the slot's surface by its SLUMP settings and
// writes it to the slumped model.
void slumpgrid(RunContext& ctx, int gid, int cp, int cd, const Vec3& xyz, int slot);

}  // namespace marvex
