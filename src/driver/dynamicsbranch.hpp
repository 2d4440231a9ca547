// The dynamics branch of the driver (SOL HARM, RAND, TRAN, STATE), after the linear
// fitting path: the line of sight of the mode shapes, the expansion of the named
// state-space entries, the modal response (`stateeqn`), the mode fits with the system
// wavefront and the state-space output.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Runs the branch's steps in order. Returns when the run is to go on to End-of-Job.
void dynamicsbranch(RunContext& ctx, DriverState& ds);

}  // namespace marvex
