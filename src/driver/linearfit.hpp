// The polynomial fit of the linear fitting path: hands polyfit every surface slot's node
// entries in its fit frame, its family, orders and report data, and the fit values of
// the results array, then keeps the slots' results for the later phases.
#pragma once

#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// Fits all slots that carry a fit polynomial for every disturbance case: stage 1 the input
// surface (value 9), stage 2 the actuator-corrected surface (value 14). Takes the fitted
// polynomials out of block 1 when residualfieldwanted says so. Returns the slot results
// (index slot-1). iwave, the evaluation-wavelength index of a path-difference pass (0
// otherwise), goes with the coefficient records so that the coefficient file of the pass
// takes its own.
std::vector<FitSlotResult> linearfit(RunContext& ctx, DriverState& ds, int stage = kFitStageInput, int iwave = 0);

// Whether the fit of this stage replaces block 1 by the residual field: a residual output
// (OUTRSD, an OUTVEC selection or a HITOUT request of the residual) in a FIT run at stage 1
// or an ACT run at stage 2, or a slope-weighted slot in a FIT run at stage 1.
bool residualfieldwanted(const RunContext& ctx, int stage);

}  // namespace marvex
