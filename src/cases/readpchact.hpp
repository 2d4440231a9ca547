// Actuator cases from NASTRAN results: the influence function of each actuator is one
// subcase of displacement or eigenvector output in the AFFILE% file, a punch file or an
// OP2 or OP4 file (converted to punch text first). Every selected subcase becomes one
// actuator case; for every surface entry of a grid in it the six values are turned into
// the slot's VCID, moved to the slot's offset surface, and written as one case scratch
// record on the actuator channel. This is the first actuator source of a run: it starts
// the actuator case numbering at 1. At the end the missing-node rule applies. A subcase
// of more than `bigcase` records gets the report's note on a large case, once per call
// (the count is a parameter for the tests only).
#pragma once

#include <cstdint>

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readpchact(RunContext& ctx, CaseTab& tab, const GridArrays& g, std::int64_t bigcase = 10000000);

}  // namespace marvex
