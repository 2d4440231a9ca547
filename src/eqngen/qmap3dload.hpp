// Volume heat loads through a lens (`qmap3dload`, the SLOAD3D and COMP3D solutions): for
// every QMAP3D entry the hit maps at the lens's entrance, at its middle planes (QMAP3M) and
// at its exit are read; the entrance and exit surfaces absorb their share (qmapgridload),
// the glass absorbs along the rays of each slab between two planes (lensgeom), and the
// power is written as SLOAD bulk data with a nodal table, or under COMP3D as effective
// compaction temperatures (TEMPD and TEMP cards and the <job>_Tef.nod table).
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;
class ElemTable;

// Runs every QMAP3D entry in deck order over the set-up's node arrays, element table and
// nodal volumes. An entry whose lens id names no lens is passed over with a warning; a map
// that cannot be read, a middle map that is missing and maps of different sizes stop the
// run (the files of the entries done stay as written).
void qmap3dload(RunContext& ctx, const GridArrays& g, const ElemTable& elems);

}  // namespace marvex
