// The aperture mesher `meshaper`: the single source of internally generated meshes. From a
// shape code and a handful of numbers it gives the grids (ids and coordinates in the
// aperture's own frame) and the three- or four-node shell elements of one aperture. Every
// caller counts first (mode 0), sizes its arrays, then asks for the grids (mode 1) or the
// grids and elements (mode 2) with the same inputs and gets the same numbering.
//
// A shape and section count it cannot mesh (no sector model for the section count, too few
// intervals per ring, a sphere pattern wider than its sphere, ...) stops the run with a
// message naming the surface and the values, in every mode, so the stop comes before any
// grid or element is written.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/codes.hpp"
#include "common/geometry.hpp"
#include "records/symmetry.hpp"
#include "surface/meshpattern.hpp"

namespace marvex {

struct RunContext;

// What a mesher call gives: the counts only, the grids, or the grids and the elements.
enum class MeshMode : int { Count = 0, Grids = 1, Elements = 2 };

struct MeshCall {
    int slot = 0;        // written into every element record and the trace block
    MeshMode mode = MeshMode::Count;
    MeshShape shape;     // shape code, n, m, a, b, R
    int gid0 = 0;        // id of the first grid
    int eid0 = 0;        // the first element gets eid0 + 1
    int pid = 0;         // property id of every element
    int listcid = 0;     // CP and CD of the listed grid cards
    int gcap = 1, ecap = 1;  // the caller's capacities (echoed in the trace block)
    int listunit = 0;    // mesh listing channel, 0 for none
    FeaProg feaprog = FeaProg::None;  // FE program (element cards go to the bulk-data channel for NASTRAN)
    int bulkunit = 0;    // bulk-data channel, 0 for none
    SolType soltype = SolType::Fit;  // SOL MESH writes no bulk data
    int nseg = 0;        // section count of the model
    SymmType symmtype = SymmType::SS;  // not read
};

// Element record: slot, node count, element id, property id, nodes 1..4 (0 for a triangle).
using MeshElem = std::array<std::int32_t, 8>;

struct MeshResult {
    int ngrid = 0, nelem = 0;
    std::vector<Vec3> xyz;          // modes 1 and 2
    std::vector<std::int32_t> gid;  // modes 1 and 2
    std::vector<MeshElem> elems;    // mode 2
};

void meshaper(RunContext& ctx, const MeshCall& call, MeshResult& out);

}  // namespace marvex
