// The punch displacement reader: the disturbance cases of a NASTRAN model from its punch
// result files (displacement and eigenvector blocks). Every selected block becomes a case
// row; every grid line of it feeds each node-surface entry of that grid, turned into the
// entry's slot VCID, moved by the slot's normal offset and scaled by the selection
// factors, as one case scratch record on channel 51. Grids are found through an id index
// built once per call, so a record costs the work for the entries it feeds whatever the
// order of the grids in the file.
//
// Punch text is read a window at a time with the fields of its lines read on the cores
// (pchfilelines.hpp) and the records turned into their entries' systems on the cores; the
// records are written in file order, so the channel, the case table and every message are
// those of reading line by line, whatever the number of threads. `sizes` sets the window
// and block sizes (a window of 0 reads the file line by line through its channel).
// A block of more than `bigcase` records gets the report's note on a large case, once
// per call (the count is a parameter for the tests only).
#pragma once

#include <cstdint>

#include "common/parallelblocks.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readpchdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g, TextBlocks sizes = {},
                 std::int64_t bigcase = 10000000);

}  // namespace marvex
