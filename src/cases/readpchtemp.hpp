// The punch temperature reader: the temperature cases of a NASTRAN model from its punch
// result files (and OP2/OP4 files converted to punch text). Every selected "$TEMPERATURE"
// block is a case; each TEMP card or converted data line of it gives the temperature of
// up to three grids, stored times the case's translation factor as the third of six
// values in one case scratch record per lens entry of the grid. Surface entries receive
// nothing.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

// Returns the found flag: true when at least one selected temperature block was met.
bool readpchtemp(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
