// The polynomial fit of the linear fitting path: hands polyfit every surface slot's node
// entries in its fit frame, its family, orders and report data, and the fit values of
// the results array, then keeps the slots' results for the later phases.
#pragma once

#include <vector>

#include "poly/fittypes.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// Fits all slots that carry a fit polynomial (stage 1, disturbance cases) and takes the
// fitted polynomials out of block 1. Returns the slot results (index slot-1).
std::vector<FitSlotResult> linearfit(RunContext& ctx, DriverState& ds);

}  // namespace marvex
