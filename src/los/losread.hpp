// Line-of-sight coefficients read from the deck: `losread`.
//
// When LOSREAD is YES the coefficients are not traced but taken from the deck's LOSCOF
// cards (small field) and LOSCOF* cards (large field, as a coefficient card file carries
// them). The LOSREAD card declares their length unit, angle unit and handedness; the
// coefficients are converted to FE length units, radians and right-handed frames, listed,
// and checked against unit rigid-body motions of the whole instrument.
#pragma once

#include "los/loscoeftab.hpp"

namespace marvex {

struct RunContext;

// Clears and fills tab (slots 1..number of slots) from the deck lines of the run, sets the
// LOSRAY system (when not given) and the two focal lengths in ctx.sysopt and returns the
// rigid-body check table. A value that cannot be read or an unknown LOSREAD word stops
// the run naming the deck line.
LosDofTab losread(RunContext& ctx, LosCoefTab& tab);

}  // namespace marvex
