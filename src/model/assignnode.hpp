// Node assignment: for one grid of the FE model, the surface slots and lenses it belongs
// to (through their kept elements, solid elements whose faces lie on the surface, node
// ranges, rigid-body node sets, lens ranges, boxes and converted-model zones), with its
// position in each owner's vertex and fit coordinate systems. One node record is written
// per owner; the records are the surface and lens geometry of the whole run.
//
// Membership is looked up through indexes built once from the kept elements and the deck's
// range tables (`nodeindex`), so a grid costs a few lookups whatever the model's size.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/geometry.hpp"
#include "model/modelrecords.hpp"
#include "model/rangeindex.hpp"
#include "model/slotshape.hpp"

namespace marvex {

struct RunContext;

struct NodeIndex {
    std::vector<std::pair<int, int>> keptslot;  // (grid id, slot) of the kept elements, sorted, unique
    std::vector<std::pair<int, int>> keptlens;  // (grid id, lens) of the kept lens elements
    std::vector<std::pair<int, int>> tempslot;  // (grid id, slot) of the temporary 3-D elements
    RangeIndex noderange;                       // NODE slots: tag slot * kSelStride + entry
    RangeIndex rbrange;                         // SURRB entries of slots weighted by NODE
    RangeIndex lensrange;                       // NODE lenses without a box
    std::vector<int> boxlens;                   // NODE lenses with a LENBND box
    RangeIndex zones;                           // lens zones: tag lens * kSelStride + row
    std::vector<int> flag;                      // per-call flags of the slots (1..nslot)
    std::vector<int> touched;                   // slots flagged in the current call
    std::vector<int> work;                      // per-call owner list
    ApertureTables apertures;                   // SLUMP runs: the clear-area tables
};

NodeIndex nodeindex(const RunContext& ctx, const std::vector<ElemRec>& elemtab, const std::vector<ElemRec>& tmp3dtab);

// Resets the node counts of a node read and empties the node record lists.
void resetnodecounts(RunContext& ctx);

// Assigns one grid (coordinates in system cp) to its owners and writes its node records.
// `slumped` is set to 1 when the grid was slumped onto a surface (SLUMP runs), else 0.
void assignnode(RunContext& ctx, NodeIndex& index, int gid, int cp, int cd, const Vec3& xyz, int& slumped);

}  // namespace marvex
