// Actuator cases from NASTRAN results: the influence function of each actuator is one
// subcase of displacement or eigenvector output in the AFFILE% file, a punch file or an
// OP2 or OP4 file (converted to punch text first). Every selected subcase becomes one
// actuator case; for every surface entry of a grid in it the six values are turned into
// the slot's VCID, moved to the slot's offset surface, and written as one case scratch
// record on the actuator channel. This is the first actuator source of a run: it starts
// the actuator case numbering at 1. At the end the missing-node rule applies. A subcase
// of more than `bigcase` records gets the report's note on a large case, once per call
// (the count is a parameter for the tests only).
//
// Punch text is read a window at a time with the fields of its lines read on the cores
// and the records turned into their entries' systems on the cores (pchrecords.hpp), as
// the displacement reader reads them; the channel, the case table and every message are
// those of reading line by line, whatever the number of threads. `sizes` sets the window
// and block sizes (a window of 0 reads the file line by line through its channel).
#pragma once

#include <cstdint>

#include "common/parallelblocks.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readpchact(RunContext& ctx, CaseTab& tab, const GridArrays& g, std::int64_t bigcase = 10000000,
                TextBlocks sizes = {});

}  // namespace marvex
