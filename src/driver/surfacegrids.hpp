// A run whose surfaces got no grid. When the model read keeps no node for any surface (a
// SURDEF range of a property no element has, a MODFILE% that names the results file in
// place of the model), every later phase finds nothing to work on: the run would warn "NO
// Nodes found" and end with status 0, nothing fitted or integrated. A solution type that
// works on surface grids stops instead, naming each surface's selection cards and the
// model file, so the user sees which selection or which file is wrong.
//
// The types that work without surface grids are left alone: SOL MESH makes its own (its
// option checks need a mesh to make), and SOL SLOAD3D and COMP3D load lens solids.
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;

// After the surface set-up: stops when the solution type works on surface grids and no
// surface slot holds a node entry.
void needsurfacegrids(RunContext& ctx, const GridArrays& g);

}  // namespace marvex
