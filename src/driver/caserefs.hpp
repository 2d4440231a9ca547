// The load cases that deck cards name, checked once the cases and the results array are
// made and before any analysis: the Monte Carlo variables and nominal case (MCVAR, MONTE)
// of a run whose Monte Carlo stage will run, and the actuator cases of the ACEQN terms of
// an ACT run that corrects with them. A card naming a case no case source gave would be
// left out of the analysis with the run ending as if all were well: it stops the run.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void checkcaserefs(RunContext& ctx, const DriverState& ds);

}  // namespace marvex
