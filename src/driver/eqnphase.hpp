// The driver's phases between the surface set-up and the case reading that need the model
// but no load case: the heat-load solutions, the equation phase (rigid-body equations of
// the surfaces on the equation file) and the equation stage of EQNGEN and DR3TEST runs.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Returns true when the run goes on to the case reading, false when it goes to End-of-Job.
// Phases this build cannot run stop through the not-available helper.
bool eqnphase(RunContext& ctx, DriverState& ds);

// The sharing of the numbering fields between EQNPOL, EQNRES, EQNLOS and EQNWFE: every card
// that is on copies its set id, start id and digit counts into the other three, in that
// order, so all four end with the fields of the first card that is on.
void shareeqnfields(RunContext& ctx);

}  // namespace marvex
