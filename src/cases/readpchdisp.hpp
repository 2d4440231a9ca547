// The punch displacement reader: the disturbance cases of a NASTRAN model from its punch
// result files (displacement and eigenvector blocks). Every selected block becomes a case
// row; every grid line of it feeds each node-surface entry of that grid, turned into the
// entry's slot VCID, moved by the slot's normal offset and scaled by the selection
// factors, as one case scratch record on channel 51. Grids are found through an id index
// built once per call, so a record costs the work for the entries it feeds whatever the
// order of the grids in the file.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readpchdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
