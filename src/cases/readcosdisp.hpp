// The COSMOS displacement reader: the disturbance cases of a COSMOS model from its results
// file (DFFILE%), in the listing or the output-file form. Each selected load case is one
// case (tables of one load case, wherever they stand, collect in it); every data line feeds
// each surface entry of its grid, turned from the grid's displacement system into the
// slot's VCID, moved by the slot's normal offset and scaled by the selection factors, as
// one case scratch record on channel 51 (a grid listed twice in a case adds both). Entries
// left without data in a case are reported by the missing-node rule, as for the other FE
// programs' readers: a file cut short stops the run unless PARAM NODATA is YES.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readcosdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
