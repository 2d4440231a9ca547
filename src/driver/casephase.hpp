// The driver's case phases: reading every disturbance (and, for the actuator solution,
// actuator) case into the case store and the case scratch files, then creating the results
// array and filling it. Both need the node-surface entries of the surface set-up; a run
// that has none passes them over.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Case reading. Returns false when the run has no node-surface entries and the case and
// results phases are passed over.
bool casephase(RunContext& ctx, DriverState& ds);

// Results array and case preparation.
void resultsphase(RunContext& ctx, DriverState& ds);

}  // namespace marvex
