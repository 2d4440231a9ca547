// The mesh inputs of a surface slot or lens face, shared by the mesh element generation
// (`meshelems`) and the internal mesher driver (`meshsurfs`): both must ask the aperture
// mesher for exactly the same meshes, so the element nodes of the one are the grid ids of
// the other.
#pragma once

#include <cstdint>

#include "surface/meshaper.hpp"

namespace marvex {

struct RunContext;

// The slot's SURMESH values and its radius of curvature.
MeshShape slotmesh(const RunContext& ctx, int slot);

// A mesher call for a slot with the run's solution type and section count.
MeshCall meshcall(const RunContext& ctx, int slot, MeshMode mode, int gid0, int eid0, int pid, int listcid);

// Copies lens L's shape code, n and m and the reals of face 1 or 2 into the face's slot
// (its first grid number is left alone); returns the slot.
int lensface(RunContext& ctx, int lens, int face);

// Grid layers between the faces of lens L: the second face starts at P + layers * nn. A lens
// of v = 0 element layers still numbers its second face apart from the first.
int gridlayers(const RunContext& ctx, int lens);

// Stops the run when lens L's layer count is negative or its grid and element ids would
// pass the 32-bit id range (nn grids and ne elements per face).
void checklensids(RunContext& ctx, int lens, std::int64_t nn, std::int64_t ne);

}  // namespace marvex
