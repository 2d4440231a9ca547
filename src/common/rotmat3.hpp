// The rotation matrix of a frame turned out of a reference frame by three successive
// angles: about z, then about the once-turned x axis, then about the twice-turned y axis
// (the order of ANSYS nodal rotation angles THXY, THYZ, THZX). The displacement exports
// use it to put results into a node's rotated frame, the equation writers to relate two
// coordinate systems.
#pragma once

#include "common/geometry.hpp"

namespace marvex {

// M = Rz(a1)·Rx(a2)·Ry(a3), angles in degrees; column-major like every Mat3, its columns
// the turned frame's x, y and z axes in the reference frame. A vector v of the turned
// frame is M·v in the reference frame; a vector w of the reference frame is Mᵀ·w in the
// turned frame.
Mat3 rotmat3(const Vec3& angles);

}  // namespace marvex
