// Three-dimensional change of radius of curvature (`droc3d` on the linear path,
// `nldroc3d` on the nonlinear path): per conic or asphere slot and disturbance case the
// changed conic, axial bias and lateral shift of the centre of curvature that best explain
// the axial node displacements, stored in `rocres` and `roc3dres`, printed in the report
// and, where the SUBT card asks for it, subtracted before the polynomial fit.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "rigidbody/curvres.hpp"
#include "rigidbody/rbmode.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Dist: the input surface, followed by the subtraction; Corrected: the actuator-corrected
// surface, tables only; Actuator: the actuator influence functions (the actuator records and
// their rigid-body set), no table and no subtraction, for the corrected surfaces'
// curvature. cr is sized here for nslot slots and ra.ndt cases (ra.nat for Actuator).
void droc3d(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
            const std::vector<std::array<double, 3>>& fitaxes);

// The nonlinear member: fits only slots with SUBT field 3 ROC3D (flat slots too) at the
// deformed positions defxyz (3, ngt, ndt) and always subtracts.
void nldroc3d(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
              const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz);

}  // namespace marvex
