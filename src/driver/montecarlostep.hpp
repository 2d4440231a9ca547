// The driver's call of the Monte Carlo analysis: the run's tables handed to `montecarlo`
// with a seed drawn for this run.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void montecarlostep(RunContext& ctx, DriverState& ds);

}  // namespace marvex
