// What the model reader asks of the surface shapes: the base sag of a slot's surface with
// its slopes (offset frames, grids of solid elements on a surface), the aperture test and
// the slumping of a grid onto its surface (SLUMP runs).
#pragma once

#include <array>

#include "common/geometry.hpp"

namespace marvex {

struct RunContext;

struct SurfValue {
    double value = 0.0;  // sag z (geometry types below 99) or radius (99 and above)
    double d1 = 0.0;     // slopes with respect to the two surface coordinates
    double d2 = 0.0;
    int miss = 0;        // 1 outside the shape's domain; 99 slopes not formed
};

// The slot's base shape at (u, v) of its VCID: (x, y) for geometry types below 99,
// (z, theta in degrees) for types 99 and above.
SurfValue surfvalue(RunContext& ctx, int slot, double u, double v);

// True when the point record (x, y, z in the VCID, two zeros, x, y, z in the FCID, two
// zeros) lies inside the slot's apertures and outside its obstructions.
bool insideaperture(RunContext& ctx, int slot, const std::array<double, 10>& point);

// Moves a grid onto the slot's surface by its SLUMP mode and writes it to the slumped
// model file.
void slumpgrid(RunContext& ctx, int gid, int cp, int cd, const Vec3& xyz, int slot);

}  // namespace marvex
