// The MARC displacement reader: the disturbance cases of a MARC model from the "NODE DISP"
// blocks of its results file (DFFILE%). Each selected block is one static case of its
// subcase (columns 37-40 of the header), or joins the latest case of that subcase when a
// DFCASE1 entry with step rule LAST selects it. Data lines give a grid id and three
// translations; every surface entry of the grid gets them, turned from the grid's
// displacement system into the slot's VCID, moved by the slot's normal offset and scaled
// by the selection factors, as one case scratch record on channel 51, once per case (a grid
// listed again keeps its first values). Grids are found through a grid-id index, so blocks
// of any length and node order read in linear time. Entries left without data are
// reported by the missing-node rule.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readnoddisp(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
