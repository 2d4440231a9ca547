// Closest-node search in a lens solid: `closest3d`.
//
// The optical-path integrators pick up nodal temperatures, stresses and densities at
// points along a ray, and the volume heat-load writer spreads voxel loads, through the
// nearest FE nodes of the lens and interpolation weights for them. The lens set-up gives
// every lens node a search cell of a regular grid over the lens's bounding box; the search
// looks at the point's own cell first, then its face and edge neighbours, then the rest of
// the lens, and stops as soon as it has enough nodes.
//
// The node table is bucketed by lens and cell once (LensNodeIndex), so a query only
// touches the cells it needs; within a pass nodes are still taken in table order, so the
// result is the one a pass over the whole table would give.
#pragma once

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace marvex {

struct RunContext;

// One node of the run's lens node table (`lensnodetab`).
struct LensNode {
    int owner = 0;                 // owning lens: the lens identity with a minus sign
    int gid = 0;                   // grid identity
    std::array<int, 3> cell{};     // search cell per axis, 1..n, 0 outside the cell grid
    std::array<double, 3> xyz{};   // coordinates
};

// Bounding box of a lens's nodes (`lensbox`).
struct LensBox {
    std::array<double, 3> min{}, max{};
};

// The node table bucketed by lens and search cell, built once after the lens set-up.
struct LensNodeIndex {
    struct CellKey {
        int owner, ix, iy, iz;
        bool operator==(const CellKey&) const = default;
    };
    struct CellKeyHash {
        std::size_t operator()(const CellKey& k) const;
    };
    struct Range {
        int first = 0, count = 0;
    };
    const std::vector<LensNode>* nodes = nullptr;
    std::unordered_map<int, std::vector<int>> bylens;  // owner -> positions, table order
    std::unordered_map<CellKey, Range, CellKeyHash> cells;
    std::vector<int> cellnodes;  // positions grouped by cell, table order within a cell
};

// Builds the index over `nodes` (which must outlive it and stay unchanged).
LensNodeIndex buildlensindex(const std::vector<LensNode>& nodes);

// How the chosen nodes are weighted (PARAM NCTYPE).
enum class NearWeight : int { Linear = 0, InverseDistance = 1, AxisProduct = 2 };
constexpr int codeof(NearWeight w) { return static_cast<int>(w); }

// Settings of the search (PARAM NCLOS3D, NCTYPE, IGNCELL, the NCELL card, DIAGPRT).
struct Closest3dSettings {
    int nclos3d = 8;               // nodes wanted; cut to 1..8 and written back
    NearWeight nctype = NearWeight::Linear;  // linear in distance, inverse distance or per-axis product
    int igncell = 0;               // 1: ignore the cells, one pass over the lens
    std::array<int, 3> ncell{};    // search cells per axis
    int diagprt = 0;               // print level; above 3 the search is traced in the report
};

struct Closest3dResult {
    std::array<int, 20> nodes{};     // 1-based positions in the node table, nearest first
    std::array<double, 8> weights{};
    int count = 0;                   // nodes chosen (0 on failure)
    int fail = 1;                    // 0 when the search succeeded
};

// Nearest nodes of lens `lens` (its identity) to the point xyz and their weights.
// `box` is the lens's bounding box; `pointid` only labels the trace lines.
void closest3d(RunContext& ctx, const LensNodeIndex& index, const LensBox& box, int lens,
               int pointid, const std::array<double, 3>& xyz, Closest3dSettings& set,
               Closest3dResult& out);

}  // namespace marvex
