// The punch temperature reader: the temperature cases of a NASTRAN model from its punch
// result files (and OP2/OP4 files converted to punch text). Every selected "$TEMPERATURE"
// block is a case; each TEMP card or converted data line of it gives the temperature of
// up to three grids, stored times the case's translation factor as the third of six
// values in one case scratch record per lens entry of the grid. Surface entries receive
// nothing.
//
// Punch text is read a window at a time with the fields of its TEMP cards read on the
// cores (pchfilelines.hpp); the records are made and written in file order, in one call
// per run of cards, so the channel, the case table and every message are those of reading
// line by line, whatever the number of threads. `sizes` sets the window and block sizes (a window of 0 reads the file line by
// line through its channel).
#pragma once

#include "common/parallelblocks.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

// Returns the found flag: true when at least one selected temperature block was met.
bool readpchtemp(RunContext& ctx, CaseTab& tab, const GridArrays& g, TextBlocks sizes = {});

}  // namespace marvex
