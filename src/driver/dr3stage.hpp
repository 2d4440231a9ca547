// The design-response block of the equation stage: for a run with active EQNEXT entries it
// writes the DRESP1/DRESP3 bulk data, the subcase structure `<job>_dr3.cc`, the EQNEXT
// summary and the run database `<job>_dr3.sdb`.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Writes the block. Returns true when the run goes on with the case phase (DR3TEST), false
// when it goes to End-of-Job. The caller closes the equation file in the latter case.
bool dr3stage(RunContext& ctx, DriverState& ds);

}  // namespace marvex
