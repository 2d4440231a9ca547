// The solution of one slot's compressed normal equations: the row check of H, its inverse
// through the engine's scaled solver, the inverse check, the coefficients of every case
// and the solution check.
//
// The inverse check is held against a tolerance that grows with the size of the system and
// with its condition number (the error of a correctly computed inverse is about the
// condition number times the rounding unit). A check that fails only by rounding, while
// the coefficients still satisfy the normal equations, is reported as a warning and the fit
// goes on; a singular system, or one whose coefficients do not satisfy the equations,
// stops the run with the singular-matrix messages.
#pragma once

#include "poly/fittypes.hpp"

namespace marvex {

struct RunContext;

// Row check: diagonal, largest off-diagonal magnitude and their ratio per row of res.hmat.
void hrowcheck(FitSlotResult& res);

// Inverts res.hmat into res.hinv, checks the inverse, solves every case (res.fmat) and
// stores the coefficients divided by scale at their places of res.coef (all other places
// 0). Stops the run on a singular system. diagprt selects the screen and report lines of
// the inverse and solution checks; sid and slot name the surface in them.
void solvefit(RunContext& ctx, int slot, int sid, int diagprt, double scale, bool listsolution,
              FitSlotResult& res);

// The eighteen lines of the singular-matrix stop (screen, and report when diagprt > 0).
[[noreturn]] void singularstop(RunContext& ctx, int sid, int diagprt, bool failedinverse);

}  // namespace marvex
