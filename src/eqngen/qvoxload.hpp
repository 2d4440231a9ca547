// Voxel heat loads (`qvoxload`, the SLOAD3D solution with VOX3D cards): an optics program's
// grid of absorbed power per voxel handed to the FE nodes of a lens, either shared equally
// among the nodes inside each voxel (CELL) or by the shape functions of the solid element
// that holds the voxel's centre (ELEM); a voxel that reaches no node that way goes to the
// nearest lens nodes. The loads are written as SLOAD bulk data in large-field form with a
// nodal table, and the report compares the power read with the power handed to nodes.
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;
class ElemTable;

// Runs every VOX3D entry in deck order. An entry whose lens id names no lens is passed over
// with a warning; an entry whose voxel file is not a FRED file, a voxel grid without
// extent or cells, and a voxel file that is missing or short stop the run.
void qvoxload(RunContext& ctx, const GridArrays& g, const ElemTable& elems);

}  // namespace marvex
