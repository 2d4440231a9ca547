// Surface heat loads from 2-D flux maps (`readqmap2d`, the SLOAD2D solution): for every
// QMAP2D card the map file is read (readfluence), laid over the card's surface with its
// samples at the pixel centres, sampled over the surface's FE faces (qmapgridload), and
// the nodal heat loads written as NASTRAN SLOAD cards (<job>_sload_s<sss>_c<nnn>.bdf) and
// as a nodal table (.nod), with a report block per map and, when asked, a PNG of the map.
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;
class ElemTable;

// Runs every QMAP2D entry of the deck, in deck order, over the surface set-up's node
// arrays and element table. An entry whose SID names no surface is passed over with a
// warning; a map file that cannot be read stops the run (the files of the entries done
// stay as written).
void readqmap2d(RunContext& ctx, const GridArrays& g, const ElemTable& elems);

}  // namespace marvex
