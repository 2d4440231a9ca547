// Load combinations: the load cases a run analyses as sums of scaled input cases. The
// deck's DLCOMB and DLCOMB1 entries (disturbances) or ALCOMB entries (actuators) each name a load case by its LID, an input case and a factor. `casecount` gives
// the number of load cases before the results array is sized; `lincomb` matches every
// entry to its input case, reports the combination table, stops the run when an entry
// names no input case, sums the case scratch records of the mode into the results array
// and rewrites the case table so that rows 1..count describe the load cases.
#pragma once

#include "records/rec_output.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct ResultsArray;

// The number of distinct LIDs of the mode's entries (1 when there are none). A count
// beyond `capacity` (mxdis or mxact) stops the run with the mode's case-limit message.
// Any other mode returns `count` unchanged.
int casecount(RunContext& ctx, LoadKind mode, int count, int capacity);

// The entries (1-based, in deck order) of the mode that match none of the input cases
// 1..ninput of `tab`, by the rules lincomb matches them by (an FE entry's step included).
std::vector<int> combunmatched(const RunContext& ctx, LoadKind mode, const CaseTab& tab, int ninput);

// Builds the load cases 1..nload (from casecount) out of the input cases 1..ninput. The
// caller has zeroed the load cases' values and rewound the mode's scratch channel.
void lincomb(RunContext& ctx, LoadKind mode, CaseTab& tab, ResultsArray& ra, int nload, int ninput);

}  // namespace marvex
