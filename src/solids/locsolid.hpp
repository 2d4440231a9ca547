// Point location in the solid elements of a lens (`locsolid`): the element that holds a
// point, found by six search loops ordered by the lens's grid of search cells, and the
// weights (with their gradients) that turn the element's nodal values into the value at
// the point. Every path integrator and the other users of lens solids call it.
//
// The loops. Each loop visits the lens's usable elements in record order, beginning at the
// start element and wrapping past the last record; the loop's filter on the element's
// search cell against the point's cell chooses which it tests, and its tolerance widens
// the barycentric test of each element's tetrahedra: 1 same cell, 2 cells sharing a face,
// 3 cells sharing an edge (tolerance tau), 4 the 27 neighbouring cells (5 tau), 5 the same
// with 10 tau, 6 every element not considered in loops 1 to 3 (10 tau). The first element
// that accepts ends the search and becomes the start element of the next call.
//
// The index. A call does not pass over every element: the search state of a lens buckets
// the lens's usable elements into a fine grid by their bounding boxes, widened by the
// widest margin the loop tolerances allow, so a point reaches only the elements that could
// accept it at all. Those are visited in the loops' order, so the element, tetrahedron and
// weights found are the ones a pass over every element record finds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/codes.hpp"
#include "common/geometry.hpp"
#include "solids/solidfit.hpp"
#include "surface/cellindex.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
class ElemTable;

// The model data the location reads: the element table, the node-entry tables with the
// element cells and the lens boxes, and one use flag per element record (0: never tested).
struct SolidMesh {
    const ElemTable* elems = nullptr;
    const GridArrays* grids = nullptr;
    std::span<const std::int32_t> use;
};

// The interpolation at a located point. nodes are node-entry positions (1-based, 0 none);
// w and grad the weights and their x, y, z derivatives in node-list order. With kind 2 or
// 3 the 20 weights belong to the 8 corners of a hexahedron (node list 1..8) and the
// midpoints of its 12 edges (kHexEdges), whose values are the means of their corners.
struct LocResult {
    std::array<std::int32_t, kSolidMaxNodes> nodes{};
    std::array<double, kSolidMaxNodes> w{};
    std::array<std::array<double, kSolidMaxNodes>, 3> grad{};
    int status = 1;  // 0 located
    int eid = 0;     // element id of the element found (left as it was when not found)
    SolidKind kind = SolidKind::Nodes;
};

inline constexpr std::size_t kSolidFitSlots = 16384;

// The search state of one lens, owned by the caller: the start element, the index of the
// lens's elements and the fit of the last element interpolated.
struct SolidSearch {
    int lens = 0;
    double tau = 0.0;
    SolType sol = SolType::Fit;
    FeaProg fea = FeaProg::None;
    int linint = 0;
    int diagprt = 0;
    std::size_t start = 0;                // start element (record index, 0-based)
    std::array<CellAxis, 3> cellaxes{};   // the lens's search cells
    // The usable elements of the lens in record order, their widened boxes, and the fine
    // grid of lists of them (local numbers, ascending).
    std::vector<std::size_t> elem;
    std::vector<std::array<double, 6>> ebox;    // min x, y, z, max x, y, z
    std::vector<std::array<double, 3>> eext;    // extents along x, y, z
    std::array<double, 3> gmin{}, gsize{};
    std::array<int, 3> gn{};
    std::vector<std::int64_t> gstart;           // list of fine cell c: gitems[gstart[c] .. gstart[c+1])
    std::vector<std::int32_t> gitems;
    // The fits of the elements interpolated lately, direct-mapped by record index: a path
    // through a lens meets the elements its neighbouring paths met, so most points find
    // their element's fit formed already. A kept fit is the fit a fresh solve gives.
    std::vector<SolidFit> fits;                 // kSolidFitSlots once the first fit is formed
    std::vector<std::int64_t> fitrec;           // record index whose fit each slot holds, -1 none
    std::vector<std::int32_t> scratch;          // candidates of a call
    // Where the trace lines go (DIAGPRT above 3): appended here when set, for a caller
    // that writes its report lines in an order of its own; otherwise to the report.
    std::vector<std::string>* tracesink = nullptr;
    // A walker (solidsearchwalker) reads the element lists, boxes and fine grid of the lens
    // search it follows, and keeps its own start element, fits, point cell and loop counts,
    // so several walkers can search one lens at once, each on a thread of its own.
    const SolidSearch* index = nullptr;
    bool walker = false;
    std::array<int, 3> cell{};                  // the point cell of a walker
    std::array<std::int64_t, 6> loops{};        // the search-loop counts of a walker
    std::size_t fitslots = kSolidFitSlots;
};

// The fit slots of a walker: the paths of one walker are few and close together.
inline constexpr std::size_t kSolidWalkerFitSlots = 2048;

// Prepares the search of lens `lens` (1-based): the start element at the first record and
// the index of the lens's usable elements. sol, fea and linint come from the run; tau from
// the lens table.
void prepsolidsearch(RunContext& ctx, const SolidMesh& m, int lens, SolidSearch& s);

// Makes `w` a walker of the prepared lens search `lens` (which must outlive it), with the
// start element at the first record and no loop counts.
void solidsearchwalker(const SolidSearch& lens, SolidSearch& w);

// Restarts a walker at the first record with the point cell `cell`: a walker restarted
// before each fixed block of points finds, for the block, what one walker finds alone.
void restartwalker(SolidSearch& w, const std::array<int, 3>& cell);

// Locates point p (node-entry coordinates) in the lens of `s`. raygrid names the path in
// the trace lines. Updates the run's point cell and search-loop counts (a walker's own
// instead, and a walker writes trace lines only to its sink).
void locsolid(RunContext& ctx, SolidSearch& s, const SolidMesh& m, int raygrid, const Vec3& p, LocResult& out);

// The weights of a located point as (node, weight) pairs over the nodes whose values are
// read: with a corner-folded kind the mid-side weights folded onto the 8 corners. Returns the count.
int foldedweights(const LocResult& r, std::int32_t* nodes, double* w);

// The tetrahedra (corner numbers, 1-based) that an element of nn nodes is split into, and
// their count (0 for a node count that is not a solid element).
int solidtets(int nn, const int (*&tets)[4]);

}  // namespace marvex
