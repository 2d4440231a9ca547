// The internal mesher driver `meshsurfs`: the grids of surfaces and lens solids whose
// selection is MESH. Each meshed face is meshed flat in its fit frame by the aperture
// mesher, every grid is slumped onto the optical surface, and its node record is written
// exactly like a model node's, with the same counters; from then on meshed grids are
// ordinary node entries. A lens gets both faces (written once more as members of the lens
// solid) and the layers of interior grids between them. Runs in the node read, after the
// model's nodes.
#pragma once

namespace marvex {

struct RunContext;

void meshsurfs(RunContext& ctx);

}  // namespace marvex
