// Search cells: the constant-time cell rule and the bucketed per-slot index.
#include "surface/cellindex.hpp"

#include <algorithm>
#include <cmath>

#include "common/hugepages.hpp"
#include "common/parallel.hpp"

namespace marvex {

namespace {

// The largest cell count per axis and the largest number of cells of one index: far
// beyond any surface's need, small enough that no cell number can overflow.
constexpr int kMaxAxisCells = 1 << 14;
constexpr std::int64_t kMaxCells = std::int64_t{1} << 24;

double lowerbound(const CellAxis& a, int i) { return a.min + static_cast<double>(i - 1) * a.size; }
double upperbound(const CellAxis& a, int i) { return a.min + static_cast<double>(i) * a.size; }

// Cell counts for the two axes: the NCELL counts, refined so that the grid has about one
// cell per element and its cells are about square. Counts far beyond the elements' need
// (a deck asking for millions of cells) are cut back: empty cells only cost memory.
std::array<int, 2> refinedcounts(const CellIndexBlocks& in, std::size_t nelem)
{
    std::array<int, 2> n{std::max(in.ncell[0], 1), std::max(in.ncell[1], 1)};
    const double target = static_cast<double>(std::max<std::size_t>(nelem, in.nnode / 4));
    const double w0 = in.boxmax[0] - in.boxmin[0], w1 = in.boxmax[1] - in.boxmin[1];
    double k0 = 1.0, k1 = 1.0;
    if (w0 > 0.0 && w1 > 0.0) {
        k0 = std::sqrt(target * w0 / w1);
        k1 = std::sqrt(target * w1 / w0);
    } else if (w0 > 0.0) {
        k0 = target;
    } else if (w1 > 0.0) {
        k1 = target;
    }
    auto clampcount = [](double k) { return static_cast<int>(std::clamp(std::ceil(k), 1.0, double(kMaxAxisCells))); };
    n[0] = std::min(std::max(n[0], clampcount(k0)), kMaxAxisCells);
    n[1] = std::min(std::max(n[1], clampcount(k1)), kMaxAxisCells);
    const std::int64_t cap = std::min<std::int64_t>(kMaxCells, std::max<std::int64_t>(8 * static_cast<std::int64_t>(target), 1024));
    while (static_cast<std::int64_t>(n[0]) * n[1] > cap) {
        if (n[0] >= n[1]) n[0] = std::max(1, n[0] / 2);
        else n[1] = std::max(1, n[1] / 2);
    }
    return n;
}

// The bands of cell rows the bucket lists are filled in: each band's cells form one
// stretch of the cell numbers, so each band counts and places its own cells' items without
// touching another band's. A band reads every item and takes the places of its own rows,
// in input order, so every bucket is the same whatever the bands: the number of bands only
// spreads the work over the cores.
std::vector<int> cellbands(int nrows)
{
    const int nbands = static_cast<int>(std::clamp<std::size_t>(rowthreads(), 1, static_cast<std::size_t>(std::max(nrows, 1))));
    std::vector<int> first(static_cast<std::size_t>(nbands) + 1);
    for (int b = 0; b <= nbands; ++b)
        first[static_cast<std::size_t>(b)] = 1 + static_cast<int>(static_cast<std::int64_t>(nrows) * b / nbands);
    return first;
}

// Fills a compressed bucket list from `n` items: per item its row and its first and last
// cell on each axis (an empty range for an item left out); items are entered in input
// order, so every bucket stays ascending. Each band counts its own cells' places and
// forms their starts within the band, the bands' totals give each band its first place,
// and each band then enters its own items: every stretch of the lists is first touched by
// the band that fills it. All counts are whole numbers, the same in any order.
void bucket(const SlotCellIndex& ix, const std::int32_t* rows, const std::array<int, 4>* cells, std::size_t n,
            UnfilledVector<std::int64_t>& start, UnfilledVector<std::int32_t>& items)
{
    const int n0 = ix.axis[0].n;
    const std::vector<int> band = cellbands(ix.axis[1].n);
    const std::size_t nbands = band.size() - 1;
    const auto ncells = static_cast<std::size_t>(ix.cellcount());
    start.clear();
    start.resize(ncells + 1);
    start[0] = 0;
    // The cells of band b: [first, last) of the cell numbers.
    auto first = [&](std::size_t b) { return static_cast<std::size_t>(band[b] - 1) * static_cast<std::size_t>(n0); };
    // The items with places in each band, per fixed block of items (on the cores), so that
    // a band walks its own items only, in input order.
    std::vector<std::size_t> bandof(static_cast<std::size_t>(band[nbands]) + 1, 0);
    for (std::size_t b = 0; b < nbands; ++b)
        for (int j = band[b]; j < band[b + 1]; ++j) bandof[static_cast<std::size_t>(j)] = b;
    const std::size_t nblocks = rowblocks(n);
    std::vector<std::vector<std::uint32_t>> inband(nblocks * nbands);
    forrowblocks(n, [&](std::size_t begin, std::size_t end) {
        const std::size_t blk = rowblockof(begin);
        for (std::size_t e = begin; e < end; ++e) {
            const auto& c = cells[e];
            if (c[0] > c[1] || c[2] > c[3]) continue;
            const std::size_t b0 = bandof[static_cast<std::size_t>(c[2])], b1 = bandof[static_cast<std::size_t>(c[3])];
            for (std::size_t b = b0; b <= b1; ++b) inband[blk * nbands + b].push_back(static_cast<std::uint32_t>(e));
        }
    });
    // The items' places in the cell rows [j0, j1) of a band, in input order.
    auto forplaces = [&](std::size_t b, auto place) {
        const int j0 = band[b], j1 = band[b + 1];
        for (std::size_t blk = 0; blk < nblocks; ++blk) {
            for (std::uint32_t e : inband[blk * nbands + b]) {
                const auto& c = cells[e];
                const int lo = std::max(c[2], j0), hi = std::min(c[3], j1 - 1);
                for (int j = lo; j <= hi; ++j)
                    for (int i = c[0]; i <= c[1]; ++i) place(static_cast<std::size_t>((i - 1) + (j - 1) * n0), e);
            }
        }
    };
    // start[c + 1] counts cell c's places, then becomes the end of cell c within its band.
    std::vector<std::int64_t> total(nbands, 0);
    foreachblock(nbands, [&](std::size_t b) {
        const std::size_t c0 = first(b), c1 = first(b + 1);
        std::fill(start.begin() + static_cast<std::ptrdiff_t>(c0 + 1), start.begin() + static_cast<std::ptrdiff_t>(c1 + 1), 0);
        forplaces(b, [&](std::size_t cell, std::size_t) { ++start[cell + 1]; });
        for (std::size_t c = c0 + 1; c < c1; ++c) start[c + 1] += start[c];
        total[b] = start[c1];
    });
    std::vector<std::int64_t> base(nbands + 1, 0);
    for (std::size_t b = 0; b < nbands; ++b) base[b + 1] = base[b] + total[b];
    items.clear();
    items.resize(static_cast<std::size_t>(base[nbands]));
    foreachblock(nbands, [&](std::size_t b) {
        const std::size_t c0 = first(b), c1 = first(b + 1);
        std::vector<std::int64_t> cursor(c1 - c0);
        for (std::size_t c = c0; c < c1; ++c) cursor[c - c0] = base[b] + (c == c0 ? 0 : start[c]);
        for (std::size_t c = c0 + 1; c <= c1; ++c) start[c] += base[b];
        forplaces(b, [&](std::size_t cell, std::size_t e) { items[static_cast<std::size_t>(cursor[cell - c0]++)] = rows[e]; });
    });
}

}  // namespace

CellAxis cellaxis(double min, double max, int n)
{
    CellAxis a;
    a.min = min;
    a.n = n;
    a.size = n > 0 ? (max - min) / static_cast<double>(n) : 0.0;
    return a;
}

int cellof(const CellAxis& a, double v, int init)
{
    if (a.n <= 0) return init;
    if (!(a.size >= 0.0)) {
        // An inverted box (no node widened it): the spans are tested one by one.
        int found = init;
        for (int i = 1; i <= a.n; ++i)
            if (lowerbound(a, i) <= v && v <= upperbound(a, i)) found = i;
        return found;
    }
    if (!(lowerbound(a, 1) <= v)) return init;
    // The bounds grow with i, so the cells whose lower bound is at most v are 1..I and the
    // last match is I when v is within its upper bound.
    int last = a.n;
    if (a.size > 0.0) {
        // v is at least the lower end here, so t is not negative and its whole part is
        // its truncation.
        double t = (v - a.min) / a.size;
        last = t >= static_cast<double>(a.n) ? a.n : std::clamp(static_cast<int>(t) + 1, 1, a.n);
    }
    while (last < a.n && lowerbound(a, last + 1) <= v) ++last;
    while (last > 1 && !(lowerbound(a, last) <= v)) --last;
    return v <= upperbound(a, last) ? last : init;
}

int nearestcell(const CellAxis& a, double v)
{
    if (a.n <= 0) return 0;
    int i = cellof(a, v, 0);
    if (i > 0) return i;
    return v < a.min || !(a.size >= 0.0) ? 1 : a.n;
}

SlotCellIndex buildcellindex(const CellIndexInput& in)
{
    CellIndexItems items;
    items.boxmin = in.boxmin;
    items.boxmax = in.boxmax;
    items.ncell = in.ncell;
    items.nelem = in.elemrows.size();
    items.nnode = in.noderows.size();
    items.elem = [&](std::size_t k, std::int32_t& row, std::array<double, 4>& box) {
        row = in.elemrows[k];
        box = in.elembox[k];
        return true;
    };
    items.node = [&](std::size_t k, std::array<double, 2>& uv) {
        uv = in.nodeuv[k];
        return in.noderows[k];
    };
    return buildcellindex(items);
}

SlotCellIndex buildcellindex(const CellIndexItems& in)
{
    CellIndexBlocks blocks;
    blocks.boxmin = in.boxmin;
    blocks.boxmax = in.boxmax;
    blocks.ncell = in.ncell;
    blocks.nelem = in.nelem;
    blocks.nnode = in.nnode;
    blocks.elems = [&](std::size_t begin, std::size_t end, std::int32_t* rows, std::array<double, 4>* boxes) {
        for (std::size_t k = begin; k < end; ++k) {
            std::int32_t row = -1;
            if (!in.elem(k, row, boxes[k - begin])) row = -1;
            rows[k - begin] = row;
        }
    };
    blocks.nodes = [&](std::size_t begin, std::size_t end, std::int32_t* rows, std::array<double, 2>* uv) {
        for (std::size_t k = begin; k < end; ++k) rows[k - begin] = in.node(k, uv[k - begin]);
    };
    return buildcellindex(blocks);
}

namespace {

// The cells of every element with a box under the axes of `ix`, on the cores in fixed
// blocks; returns the number of places they take (whole numbers: the same in any order).
std::int64_t elementcells(const SlotCellIndex& ix, const UnfilledVector<std::int32_t>& rows,
                          const UnfilledVector<std::array<double, 4>>& boxes, std::size_t nelem,
                          UnfilledVector<std::array<int, 4>>& cells)
{
    return reducerowblocks(
        nelem, std::int64_t{0},
        [&](std::size_t begin, std::size_t end, std::int64_t& p) {
        for (std::size_t e = begin; e < end; ++e) {
            if (rows[e] < 0) {
                cells[e] = {1, 0, 1, 0};
                continue;
            }
            const auto& b = boxes[e];
            int i0 = nearestcell(ix.axis[0], b[0]), i1 = nearestcell(ix.axis[0], b[1]);
            int j0 = nearestcell(ix.axis[1], b[2]), j1 = nearestcell(ix.axis[1], b[3]);
            // The nearest cell grows with the coordinate, so every point of the element's
            // box looks up a cell in this range.
            cells[e] = {std::min(i0, i1), std::max(i0, i1), std::min(j0, j1), std::max(j0, j1)};
            const auto& c = cells[e];
            p += static_cast<std::int64_t>(c[1] - c[0] + 1) * (c[3] - c[2] + 1);
        }
        },
        [](std::int64_t& entries, std::int64_t p) { entries += p; });
}

}  // namespace

SlotCellIndex buildcellindex(const CellIndexBlocks& in)
{
    SlotCellIndex ix;
    // Per item its row (-1 for an element left out) and its first and last cell on each
    // axis: the elements', then the nodes'. The work arrays are not zeroed: every row is
    // written by the block that owns it before it is read.
    UnfilledVector<std::int32_t> rows(std::max(in.nelem, in.nnode));
    UnfilledVector<std::array<int, 4>> cells(std::max(in.nelem, in.nnode));
    UnfilledVector<std::array<double, 4>> boxes(in.nelem);
    const std::size_t nelem = reducerowblocks(
        in.nelem, std::size_t{0},
        [&](std::size_t begin, std::size_t end, std::size_t& k) {
            in.elems(begin, end, rows.data() + begin, boxes.data() + begin);
            for (std::size_t e = begin; e < end; ++e) k += rows[e] >= 0 ? 1 : 0;
        },
        [](std::size_t& total, std::size_t k) { total += k; });
    if (nelem == 0 && in.nnode == 0) return ix;
    if (!(in.boxmax[0] >= in.boxmin[0]) || !(in.boxmax[1] >= in.boxmin[1])) return ix;
    std::array<int, 2> n = refinedcounts(in, nelem);
    for (;;) {
        for (std::size_t a = 0; a < 2; ++a) ix.axis[a] = cellaxis(in.boxmin[a], in.boxmax[a], n[a]);
        const std::int64_t entries = elementcells(ix, rows, boxes, in.nelem, cells);
        // Elements much larger than the cells (a mesh of very mixed sizes) would fill the
        // buckets with copies: the grid is coarsened until the copies stay in proportion.
        const std::int64_t budget = 16 * static_cast<std::int64_t>(nelem) + ix.cellcount();
        if (entries <= budget || (n[0] == 1 && n[1] == 1)) break;
        n = {std::max(1, n[0] / 2), std::max(1, n[1] / 2)};
    }
    boxes = UnfilledVector<std::array<double, 4>>();
    bucket(ix, rows.data(), cells.data(), in.nelem, ix.elemstart, ix.elems);

    forrowblocks(in.nnode, [&](std::size_t begin, std::size_t end) {
        std::vector<std::array<double, 2>> uv(end - begin);
        in.nodes(begin, end, rows.data() + begin, uv.data());
        for (std::size_t k = begin; k < end; ++k) {
            int i = nearestcell(ix.axis[0], uv[k - begin][0]), j = nearestcell(ix.axis[1], uv[k - begin][1]);
            cells[k] = {i, i, j, j};
        }
    });
    bucket(ix, rows.data(), cells.data(), in.nnode, ix.nodestart, ix.nodes);
    return ix;
}

std::span<const std::int32_t> cellelements(const SlotCellIndex& ix, double u, double v)
{
    if (ix.empty() || ix.elemstart.empty()) return {};
    int i = nearestcell(ix.axis[0], u), j = nearestcell(ix.axis[1], v);
    auto c = static_cast<std::size_t>((i - 1) + (j - 1) * ix.axis[0].n);
    auto b = static_cast<std::size_t>(ix.elemstart[c]), e = static_cast<std::size_t>(ix.elemstart[c + 1]);
    return std::span<const std::int32_t>(ix.elems).subspan(b, e - b);
}

std::span<const std::int32_t> cellnodes(const SlotCellIndex& ix, int i, int j)
{
    if (ix.empty() || ix.nodestart.empty() || i < 1 || j < 1 || i > ix.axis[0].n || j > ix.axis[1].n) return {};
    auto c = static_cast<std::size_t>((i - 1) + (j - 1) * ix.axis[0].n);
    auto b = static_cast<std::size_t>(ix.nodestart[c]), e = static_cast<std::size_t>(ix.nodestart[c + 1]);
    return std::span<const std::int32_t>(ix.nodes).subspan(b, e - b);
}

}  // namespace marvex
