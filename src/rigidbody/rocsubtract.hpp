// Subtraction of the fitted curvature change (the last step of `droc3d`, `nldroc3d` and
// `calcroc`): where the SUBT card asks for it, the changed conic's sag and slope change is
// taken out of block 1 of the results array, the fit value (value 9) is recomputed along
// each node's fit direction, and the removed bias and tilts go to the slot's rigid-body
// motion so that the rigid-body tables lose nothing.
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

enum class CurvMember { Droc3d, NlDroc3d, Calcroc };

// rtab holds the calling routine's report table per (slot, case), index as CurvRes:
// dRoC, dTz, dRx, dRy. defxyz is empty on the linear path.
void rocsubtract(RunContext& ctx, CurvMember member, int nslot, const GridArrays& g, ResultsArray& ra, RbSet& rb,
                 const CurvRes& cr, const std::vector<std::array<double, 4>>& rtab,
                 const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz);

}  // namespace marvex
