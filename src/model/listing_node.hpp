// Node blocks of listing models. The "NODE OUTPUT" block of an ANSYS listing, or of the
// exchange file of an ABAQUS or SolidWorks Simulation model, lists every node with its
// basic coordinates; "$INS:" lines name the part occurrence (instance) of the nodes that
// follow, since node ids repeat from one occurrence to the next. `readnodelist` reads the
// block and hands each node to `assignnodelist`, the listing form of node assignment: a
// surface slot or lens takes a node only when the node's instance is one its deck entries
// name (or the node has none), and surfaces and rigid-body node sets may take their nodes
// from named components (comptab).
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/geometry.hpp"
#include "model/assignnode.hpp"
#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

// Lookups of the listing assignment, built once per node read.
struct ListNodeIndex {
    NodeIndex base;                                   // kept elements, node and rigid-body ranges
    std::unordered_set<std::uint64_t> slotaccept;     // (slot, instance) that the slot's entries name
    std::unordered_set<std::uint64_t> rbaccept;       // (slot, instance) of the slot's range entries
    std::unordered_set<std::uint64_t> lensaccept;     // (lens, instance) of the lens's entries
    std::vector<int> nameslots;                       // NAME slots without kept elements
    std::vector<int> rbnameslots;                     // slots whose rigid-body set is given by NAME
    std::unordered_map<std::uint64_t, std::vector<int>> namecomps;  // (slot, instance) -> components
    std::unordered_map<std::uint64_t, std::vector<int>> rbcomps;    // the same for rigid-body sets
    std::unordered_set<std::uint64_t> members;        // (component, node id) of the node components
    bool keepangles = false;                          // ANSYS: r1..r3 (the nodal rotation angles) kept
};

ListNodeIndex listnodeindex(const RunContext& ctx, const ElemTable& elemtab,
                            const std::vector<ElemRec>& tmp3dtab);

// Assigns one node of instance `inst` (basic coordinates; r the three further reals of
// its line) to its owners and writes its node records; rigid-body sets named by
// component also get (slot, node id) pairs. `slumped` as for assignnode.
void assignnodelist(RunContext& ctx, ListNodeIndex& ix, int gid, int cp, int cd, Vec3 xyz,
                    const std::array<double, 3>& r, int inst, int& slumped);

// Reads the model's node block and assigns every node; `elemtab` holds the kept elements
// grouped by owner and `tmp3dtab` the temporary 3-D elements. With PARAM OUTNAS DEBUG
// every node is also copied as a GRID card to the model copy.
void readnodelist(RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab);

}  // namespace marvex
