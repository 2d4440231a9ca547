// Search cells of a surface: the cell rule that the set-up stores per node entry and
// element, and a bucketed index that lets a point search go straight to the elements and
// nodes near the point.
//
// A box axis from m to M is cut into n cells of size d = (M - m)/n; cell i spans
// [m + (i-1)·d, m + i·d], both ends included, and a value on the edge of two cells belongs
// to the upper one (the maximum to cell n). `cellof` applies that rule in constant time.
//
// The index of a slot buckets its elements (by the in-plane bounding box of their nodes)
// and its node entries (by position) into a grid over the slot's two in-plane axes. The
// grid starts from the NCELL counts and is refined so that a cell holds about one element
// on average: a point lookup visits one cell and a handful of candidates, whatever the
// size of the surface.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/hugepages.hpp"

namespace marvex {

// One axis of a box divided into cells.
struct CellAxis {
    double min = 0.0;   // lower end of the box
    double size = 0.0;  // cell size (M - m)/n
    int n = 0;          // number of cells; 0 or less: no cells
};

// The axis from min to max in n cells.
CellAxis cellaxis(double min, double max, int n);

// The cell (1..n) that holds v by the rule above, or `init` when no cell holds it (v
// outside the box, or n not above 0).
int cellof(const CellAxis& a, double v, int init);

// The cell nearest to v (1..n): v outside the box gives the first or last cell.
int nearestcell(const CellAxis& a, double v);

// The lists are filled on the cores, each stretch first touched by the thread that fills
// it, so their room is not zeroed beforehand (hugepages.hpp).
struct SlotCellIndex {
    std::array<CellAxis, 2> axis{};         // the slot's two in-plane axes
    UnfilledVector<std::int64_t> elemstart; // per cell (i-1) + (j-1)·n1: start in elems; one more at the end
    UnfilledVector<std::int32_t> elems;     // 0-based element rows, ascending within a cell
    UnfilledVector<std::int64_t> nodestart; // the same for the node entries
    UnfilledVector<std::int32_t> nodes;     // 0-based entry rows, ascending within a cell

    bool empty() const { return axis[0].n <= 0 || axis[1].n <= 0; }
    int cellcount() const { return empty() ? 0 : axis[0].n * axis[1].n; }
};

// What the index is built from: the slot's box on its two in-plane axes, the NCELL counts
// of those axes, the element rows with the in-plane bounding boxes of their nodes, and the
// node entry rows with their in-plane coordinates.
struct CellIndexInput {
    std::array<double, 2> boxmin{}, boxmax{};
    std::array<int, 2> ncell{};
    std::vector<std::int32_t> elemrows;
    std::vector<std::array<double, 4>> elembox;  // umin, umax, vmin, vmax per element
    std::vector<std::int32_t> noderows;
    std::vector<std::array<double, 2>> nodeuv;
};

SlotCellIndex buildcellindex(const CellIndexInput& in);

// The same input given item by item, so that no array of boxes or coordinates need be
// made for a surface of millions of elements: element item k (0..nelem-1) gives its row
// and the in-plane box of its nodes (umin, umax, vmin, vmax), or false when it has no box
// (the item is then left out, as if it were not given); node item k (0..nnode-1) gives its
// row and in-plane coordinates. The functions are called from several threads at once
// and may be called more than once per item.
struct CellIndexItems {
    std::array<double, 2> boxmin{}, boxmax{};
    std::array<int, 2> ncell{};
    std::size_t nelem = 0, nnode = 0;
    std::function<bool(std::size_t, std::int32_t&, std::array<double, 4>&)> elem;
    std::function<std::int32_t(std::size_t, std::array<double, 2>&)> node;
};

SlotCellIndex buildcellindex(const CellIndexItems& items);

// The same input given a block of items at a time (one call per block rather than per
// item, for surfaces of millions of elements): elems(begin, end, rows, boxes) writes, for
// the element items begin..end-1, row[k - begin] (-1: the item has no box and is left out)
// and boxes[k - begin]; nodes(begin, end, rows, uv) the rows and in-plane coordinates of
// those node items. Each block is asked for once, from any of several threads at once.
struct CellIndexBlocks {
    std::array<double, 2> boxmin{}, boxmax{};
    std::array<int, 2> ncell{};
    std::size_t nelem = 0, nnode = 0;
    std::function<void(std::size_t, std::size_t, std::int32_t*, std::array<double, 4>*)> elems;
    std::function<void(std::size_t, std::size_t, std::int32_t*, std::array<double, 2>*)> nodes;
};

SlotCellIndex buildcellindex(const CellIndexBlocks& blocks);

// Elements whose bounding box may hold the point (u, v): those of the cell nearest to the
// point, in ascending row order. Empty for an empty index.
std::span<const std::int32_t> cellelements(const SlotCellIndex& ix, double u, double v);

// Node entries in cell (i, j) of the index (1-based), ascending; empty outside the grid.
std::span<const std::int32_t> cellnodes(const SlotCellIndex& ix, int i, int j);

}  // namespace marvex
