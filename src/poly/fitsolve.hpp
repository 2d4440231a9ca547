// The solution of one slot's compressed normal equations: the row check of H, its inverse
// through the engine's scaled solver, the inverse check, the coefficients of every case
// and the solution check.
//
// The inverse check is held against nfit x 1e-6. A check that fails only by rounding in a
// large system is reported as a warning and the fit goes on: the error must be within what
// a correctly computed inverse of that size and condition number has, the condition number
// must leave the coefficients determined to the reports' digits, and the coefficients must
// solve the equations of every case to 1e-6. A nearly singular system (an error rounding
// explains, or coefficients that still solve the equations, but a condition number that
// leaves them undetermined) is kept with a warning that says so; any other failure stops
// the run with the singular-matrix messages.
#pragma once

#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

// A kept fit whose inverse check failed: its condition number times the rounding unit (the
// relative error its coefficients can have) must stay below kFitCondLimit, so that the
// reports' digits are determined; the residual of its fit equations, relative to their
// right-hand side, below kFitEquationTol.
inline constexpr double kFitCondLimit = 1e-4;
inline constexpr double kFitEquationTol = 1e-6;

// Row check: diagonal, largest off-diagonal magnitude and their ratio per row of res.hmat.
void hrowcheck(FitSlotResult& res);

// What the check lines of a caller with its own numbering print: the number in the report
// lines (the slot when negative) and the layout of the rows of the H-inverse dumps (the
// surface fit's when empty).
struct SolveFitText {
    int reportnumber = -1;
    const char* matrixrow = nullptr;
};

// Inverts res.hmat into res.hinv, checks the inverse, solves every case (res.fmat) and
// stores the coefficients divided by scale at their places of res.coef (all other places
// 0). Stops the run on a singular system. diagprt selects the screen and report lines of
// the inverse and solution checks; sid and slot name the surface in them.
void solvefit(RunContext& ctx, int slot, int sid, int diagprt, double scale, bool listsolution,
              FitSlotResult& res, const SolveFitText& text = {});

// Whether a failed inverse check (res.inverr above res.inverrtol) is only the rounding of a
// well-determined system whose coefficients C (nfit x ncases) solve the fit equations.
bool inversetolerable(const FitSlotResult& res, const std::vector<double>& C);

// The eighteen lines of the singular-matrix stop (screen, and report when diagprt > kDiagNone).
[[noreturn]] void singularstop(RunContext& ctx, int sid, int diagprt, bool failedinverse);

}  // namespace marvex
