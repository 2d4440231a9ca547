// The option checks on the names a deck gives and what they must name: the job name of
// OUTNAME%, the elements of each lens, the damping table, and the variables of the Monte
// Carlo constraints. checkoptions
// (deck/checkoptions.cpp) runs them.
//
// A name the run uses and nothing defines stops the run naming the card, the field and
// the id: the job name at once (no report can exist without it), the others as input
// errors (header, echo, warnings, exit status 1). A name the run does not use is warned.
#pragma once

namespace marvex {

struct DeckReader;
struct RunContext;

namespace optchecks {

void jobnamegiven(RunContext& ctx);  // OUTNAME% gives a job name
void referencechecks(RunContext& ctx);

}  // namespace optchecks

}  // namespace marvex
