// The rigid-body fit (`rbfit`): per surface slot and case, the weighted least-squares
// translation and small rotation about the slot's vertex that best explain the node
// translations, written into one set of `rbres`.
#pragma once

#include <cstdint>

#include "rigidbody/rbmode.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Dist: disturbances, Corrected: corrected disturbances (both write rb.dist from block 1 of the
// disturbance records), Actuator: actuators (writes rb.act from the actuator records, cases
// 1..natread; later actuator cases keep 0). Slots 1..nslot; node positions are columns
// 1-3 of gridxyz (VCID), weights column 2 of gridwt (normalised per slot). The symmetry
// switches come from the run control. A singular system stops the run (exit 1) naming the
// surface and the case.
void rbfit(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, std::int64_t natread,
           RbRes& rb);

}  // namespace marvex
