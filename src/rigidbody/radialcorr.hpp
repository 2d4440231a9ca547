// The radial-growth correction (`radialcorr`): a curved surface that grows in its own plane
// slides its nodes along the curve, so the FE sag change holds zx·ux + zy·uy that is no
// deformation of the optical surface. The correction removes that sag change, the matching
// slope change and the in-plane motion, and for disturbances stores the corrected sag
// (value 8) and the fit value (value 9).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rigidbody/rbmode.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// DistBefore: disturbances, in-plane motion less the slot's rigid-body motion, value 8 set;
// DistAfter: disturbances, motion as stored, value 8 reduced; ActBefore and ActAfter:
// actuator cases 1..natread likewise, no further values. A node outside its surface's shape stops the run (exit 1)
// naming the surface and the node.
void radialcorr(RunContext& ctx, RadcorStage stage, int nslot, const GridArrays& g, ResultsArray& ra, std::int64_t natread,
                const RbRes& rb, const std::vector<std::array<double, 3>>& fitaxes);

}  // namespace marvex
