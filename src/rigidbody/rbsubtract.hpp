// The rigid-body subtraction (`rbsubtract`): removes from the node values the slot's
// fitted motion as its SUBT option asks (NONE nothing and no fit value, DEC the in-plane
// part Tx, Ty, Rz, ALL everything, BFP nothing) and, for disturbances, stores the
// displacement along each node's fit direction as value 9, the value the polynomial fit
// works on.
#pragma once

#include <array>
#include <vector>

#include "rigidbody/rbmode.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Dist: disturbance cases (block 1 and value 9); Actuator: actuator cases (their six
// values). fitaxes[s] is the z axis of slot s's fit frame in VCID axes; when the vector
// is shorter than s + 1 the slot takes (0, 0, 1). The SUBT option of slot s is
// ctx.fitopts.rbsub[s], the displacement component ctx.runcontrol.dispcomp.
void rbsubtract(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, const RbRes& rb,
                const std::vector<std::array<double, 3>>& fitaxes);

// Removes motion m from the six node values u at position r by option opt (0 DEC, 1 ALL;
// other codes change nothing).
void rbsubrow6(int opt, const std::array<double, 6>& m, double x, double y, double z, double* u);

// The slot's fit axis, (0, 0, 1) when none is given.
std::array<double, 3> slotfitaxis(const std::vector<std::array<double, 3>>& fitaxes, int slot);

}  // namespace marvex
