// The prescribed shape of one surface at one point: `gsurf`.
//
// Sag (for grazing-incidence shapes the radius) with its slopes and curvatures in
// Cartesian and polar form: the conic or biconic base shape plus the prescribed
// polynomial terms of the surface. Node positions on deformed surfaces, radial-growth
// correction, normals, ray intersection, meshing, slumping and the optics exports all call
// it, once per point; it allocates nothing and keeps no state.
#pragma once

#include "shapes/shapederivs.hpp"
#include "records/surfshape.hpp"

namespace marvex {

// What gsurf found at a point: the shape's values (Valid), a point outside the domain of
// the shape's formula, where a square root's argument is below 0 (Outside), or a grazing
// profile with a vertical tangent (Vertical). The numbers are those of the miss flag.
enum class ShapeMiss : int { Valid = 0, Outside = 1, Vertical = 99 };

constexpr int codeof(ShapeMiss m) { return static_cast<int>(m); }

// Evaluates the shape of `s` at (x, y) in the surface frame (grazing-incidence shapes:
// x axial, y angle in degrees) into `d`, and returns the miss flag. A point outside the
// domain of the shape's formula gives every output 0.
ShapeMiss gsurf(const SurfShape& s, double x, double y, ShapeDerivs& d);

}  // namespace marvex
