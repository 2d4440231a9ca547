// The deck's references to cases, judged once the case readers have read every
// disturbance and actuator source (the case pass of run/deckrefs.hpp): the subcase and
// vector ranges of the selection cards (DFCASE, DFCASE1, DFCASEN, DVCASE; AFCASE,
// AFCASEN, AVCASE), the input cases of the combinations (DLCOMB, DLCOMB1, ALCOMB), the
// load cases of the Monte Carlo variables and the nominal case (MCVAR, MONTE), the
// actuator cases of the constraint terms (ACEQN) and the case numbers of the run (OUTPLOT),
// with whatever other card notes a case.
//
// Each note is held against the cases the readers stored: the input cases of each source
// (a subcase, for a mode of an eigenvalue block its mode number with DFCASE, a vector id,
// the LID of a polynomial, hit-map or Zernike-file case), and the cases the run analyses
// after its combinations (the combined LIDs when the deck combines). A range of a
// selection list that selects nothing beside ranges that select cases gets its row's
// warning; a list none of whose ranges selects anything stops the run naming every range
// it tried, and when no disturbance (or, in SOL ACT, no actuator) was found at all that
// stop is " **Error: NO Disturbances found" (" **Error: NO Actuators found") with the ranges
// listed. A note of another row that names nothing gets the row's outcome
// (deck/resolverefs.hpp); the stops are made once every note is judged.
#pragma once

#include "common/codes.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// After the case reads and their counts (casephase): judges every note of the case kinds,
// as the deck's solution type `decksol` uses their fields, and stops the run when the cases
// found leave nothing to analyse.
void resolvecaserefs(RunContext& ctx, DriverState& ds, SolType decksol);

}  // namespace marvex
