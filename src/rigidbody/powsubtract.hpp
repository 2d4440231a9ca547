// Curvature and power subtraction, the last stage of the radius-and-power calculation:
// per slot the SUBT card's field 3 chooses what leaves the node displacements before the
// polynomial fit (SAG or NORM the fitted power and bias, ROC1D the on-axis best-sphere
// change, ROC3D the off-axis one); the fit value is recomputed and the bias of a removed
// radius change goes to the slot's rigid-body piston.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// defxyz empty: the linear member (undeformed points, the full vector and slope change);
// otherwise the nonlinear member at the deformed points of each case, where the power is
// taken out of Tz alone.
void powsubtract(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, RbSet& rb, const CurvRes& cr,
                 const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz);

}  // namespace marvex
