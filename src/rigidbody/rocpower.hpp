// Radius of curvature and power change (`rocpower` on the linear path, `nlrocpower` on
// the nonlinear path): per conic or asphere slot and disturbance case a least-squares fit
// of bias and power (defocus) with the radius change it implies, the on-axis best-sphere
// change (curvature and bias) and the off-axis best-sphere change (curvature, bias and a
// lateral shift of the centre of curvature). The results go to `rocres`, `roc3dres` and
// the power coefficients, tables to the report, and for the input surface the subtraction before the
// polynomial fit follows.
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

// Dist: the input surface, then the subtraction; Corrected: the actuator-corrected
// surface, tables only; Actuator: the actuator influence functions (the actuator records),
// no table and no subtraction, for the corrected surfaces' curvature. cr is sized here for
// nslot slots and ra.ndt cases (ra.nat for Actuator).
void rocpower(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
              const std::vector<std::array<double, 3>>& fitaxes);

// The nonlinear member: node points from the deformed positions defxyz (3, ngt, ndt),
// flat slots fitted too, a power fit per case, and always the subtraction.
void nlrocpower(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
                const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz);

}  // namespace marvex
