// Re-expresses a six-vector (three translations, three small rotations) given along one set
// of rectangular axes along another: the ANSYS equation writers use it to find the
// components of a node's nodal axes (three rotation angles) along a surface's VCID, where
// the NASTRAN writers use the CD system through transvec.
#pragma once

#include <array>

#include "common/geometry.hpp"

namespace marvex {

struct RunContext;

// Which axes come from the three angles (rotmat3, degrees) rather than the table.
enum class CsxfAngles { None = 0, Source = 1, Target = 2 };

// out = Rtᵀ·Rs·t followed by Rtᵀ·Rs·r for v = (t, r); Rs the source axes, Rt the target
// axes. Systems are taken as rectangular and looked up by id only where their axes are
// used; a target (or source) id that is not in the table stops the run.
void eqncsxf(RunContext& ctx, int target, int source, const std::array<double, 6>& v, std::array<double, 6>& out,
             const Vec3& angles, CsxfAngles use);

}  // namespace marvex
