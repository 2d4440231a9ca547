// The option check of the job name of OUTNAME%, which checkoptions (deck/checkoptions.cpp)
// runs first: no report can exist without it, so a deck without one stops at once. Every
// other name the deck gives is one of the references of the deck's tables
// (deck/resolverefs.hpp).
#pragma once

namespace marvex {

struct DeckReader;
struct RunContext;

namespace optchecks {

void jobnamegiven(RunContext& ctx);  // OUTNAME% gives a job name

}  // namespace optchecks

}  // namespace marvex
