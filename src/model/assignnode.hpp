// Node assignment: for one grid of the FE model, the surface slots and lenses it belongs
// to (through their kept elements, solid elements whose faces lie on the surface, node
// ranges, rigid-body node sets, lens ranges, boxes and converted-model zones), with its
// position in each owner's vertex and fit coordinate systems. One node record is written
// per owner; the records are the surface and lens geometry of the whole run.
//
// Membership is looked up through indexes built once from the kept elements and the deck's
// range tables (`nodeindex`), so a grid costs a few lookups whatever the model's size: the
// owners of the elements that list a grid are found through arrays indexed by grid id (or
// the id table, idtable.hpp), built without any sort in passes over the elements that
// run on the cores in fixed blocks and give the same tables at any number of threads.
//
// Invariants and life cycle: the index is built once per model read, after the elements
// are kept and grouped by owner, and is dropped when the grid scan ends; `assignnode` runs
// once per GRID card in the order the cards stand and appends that grid's records (one per
// owner it finds) to the node records, whose count `nodcnt.total` and per-slot and
// per-lens counts always agree with the records written (`resetnodecounts` empties both
// before a read). The node records then serve the node list and the surface set-up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "common/geometry.hpp"
#include "common/hugepages.hpp"
#include "model/idtable.hpp"
#include "records/modelrecords.hpp"
#include "model/rangeindex.hpp"
#include "model/slotshape.hpp"

namespace marvex {

struct RunContext;

// For each grid id, the owners (slots or lens numbers) of the elements that list it,
// ascending and each once.
// Where the records number their grids densely, a grid with one owner has it in `single`
// (indexed by grid id, ids 0 .. size - 1), which is what nearly every grid of a model has;
// the grids with several owners, and every grid of records numbered sparsely, have a list:
// its number through the array `dense` or, for other ids, the id table.
struct GridOwners {
    static constexpr int kSeveral = -1;  // in `single`: the grid's owners are in its list
    LargeVector<int> single;           // grid id -> its one owner (0: none; kSeveral)
    LargeVector<std::uint32_t> dense;  // grid id -> 1 + its list's number (0: none)
    IdTable<std::uint32_t> list;       // the same for ids outside `dense`
    LargeVector<std::uint32_t> start;  // list i holds owners[start[i] .. start[i+1])
    LargeVector<int> owners;
    // The ids below this one are held in arrays indexed by id.
    std::size_t span() const { return std::max(single.size(), dense.size()); }
    std::uint32_t listno(int gid) const
    {
        if (gid >= 0 && static_cast<std::size_t>(gid) < dense.size()) return dense[static_cast<std::size_t>(gid)];
        return list.get(gid);
    }
    std::span<const int> of(int gid) const
    {
        if (gid >= 0 && static_cast<std::size_t>(gid) < single.size()) {
            const int& o = single[static_cast<std::size_t>(gid)];
            if (o > 0) return std::span<const int>(&o, 1);
            if (o == 0) return {};
        }
        std::uint32_t i = listno(gid);
        if (i == 0) return {};
        return std::span<const int>(owners).subspan(start[i - 1], start[i] - start[i - 1]);
    }
};

struct NodeIndex {
    GridOwners keptslot;  // slots of the kept elements
    GridOwners keptlens;  // lenses of the kept lens elements
    GridOwners tempslot;  // slots of the temporary 3-D elements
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

NodeIndex nodeindex(const RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab);

// Resets the node counts of a node read and empties the node record lists.
void resetnodecounts(RunContext& ctx);

// Assigns one grid (coordinates in system cp) to its owners and writes its node records.
// `slumped` is set to 1 when the grid was slumped onto a surface (SLUMP runs), else 0.
void assignnode(RunContext& ctx, NodeIndex& index, int gid, int cp, int cd, const Vec3& xyz, int& slumped);

// The grids of one block of a model file assigned apart from the run's lists, so that the
// blocks can be assigned on the cores: the records, counts and rigid-body records the
// block adds, joined in block order (`joinnodes`), which gives the lists and counts of
// assigning the grids one after the other (each grid's assignment depends on that grid
// alone).
struct NodeBlock {
    std::vector<NodeRec> recs;
    NodeCounts counts;
    std::vector<std::array<std::int32_t, 5>> rb;
    std::vector<int> flag, touched, work;  // per-grid work lists, as in the index
};

// True when the grids of this run can be assigned in blocks: not a SLUMP run (it slumps
// each grid onto the surface its records give), and every coordinate system the owners'
// frames and boxes name is in the run's table (so that only a grid's own CP can be
// missing, which `assignnodein` leaves to the one-by-one assignment and its stop).
bool blockassignable(const RunContext& ctx);

// Empties the block for its next grids (its lists keep their room).
void clearnodeblock(const RunContext& ctx, NodeBlock& b);

// As `assignnode`, into the block; the run is only read. False, with nothing written, when
// the grid's CP is not in the table: the caller assigns that grid with `assignnode`.
bool assignnodein(RunContext& ctx, const NodeIndex& index, NodeBlock& b, int gid, int cp, int cd, const Vec3& xyz);

// Appends the block's records to the run's lists and adds its counts.
void joinnodes(RunContext& ctx, const NodeBlock& b);
// The same for the blocks in turn, their records copied on the cores into their places
// from place `from` of the run's records (which then end with the blocks' last record;
// the caller may have sized the list beforehand, at least to `from`).
void joinnodes(RunContext& ctx, std::span<const NodeBlock> blocks, std::size_t from);
// Gives the room of the blocks' lists back, on the cores (a million records' pages cost
// the system more to take back than their copy).
void freenodeblocks(std::span<NodeBlock> blocks);

// Pieces of the assignment for node readers that apply the rules their own way (listing
// models): a slot's record of a grid in its vertex and fit systems, the writing and
// counting of a record, the surface test of a solid element's grid, and the slumping of
// a grid onto the surface of its last owner in SLUMP runs.
NodeRec slotnoderec(RunContext& ctx, int slot, int gid, int cp, int cd, const Vec3& xyz);
void writenoderec(RunContext& ctx, const NodeRec& rec);
bool onslotsurface(RunContext& ctx, int slot, int cp, const Vec3& xyz);
void slumpnode(RunContext& ctx, NodeIndex& index, int lastowner, int gid, int cp, int cd, const Vec3& xyz, int& slumped);

}  // namespace marvex
