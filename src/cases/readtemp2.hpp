// Temperature cases from plain NASTRAN TEMP bulk-data cards (no punch headers): the set
// identifier of each card stands for the case. The driver runs it after the punch
// temperature reader when that one met no selected temperature block. Every file of the
// disturbance results list is read; a SID is selected by the deck's DFCASE ranges (then
// the DFCASE1 subcase ranges), and each card's temperatures, times the selecting factor,
// become case scratch records of the lens entries of their grids.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readtemp2(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
