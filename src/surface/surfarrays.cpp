// Surface frame arrays and the search cells of elements and node entries.
//
// Last step of the surface set-up: every surface slot and lens solid gets the bounding box
// of its nodes in its own vertex frame, the box is cut into the NCELL grid of search cells,
// and every node entry and element centroid gets the cell that holds it. The interpolation
// searches compare a point's cell with these to try the nearby elements first; the per-slot
// bucketed index (cellindex.hpp) takes them straight to those elements.
#include "surface/surfarrays.hpp"

#include <algorithm>

#include "common/parallel.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "surface/ownerrows.hpp"

namespace marvex {

namespace {

constexpr double kBig = 1e20;

// The three cell-axis values of an entry: x, y, z, or z, theta, r for axial surfaces.
std::array<double, 3> axisvalues(const GridArrays& g, std::size_t row, bool ax)
{
    const auto& p = g.gridxyz[row];
    return ax ? std::array<double, 3>{p[kNodeZ], p[kNodeTheta], p[kNodeR]} : std::array<double, 3>{p[kNodeX], p[kNodeY], p[kNodeZ]};
}

struct Box {
    std::array<double, 3> max{-kBig, -kBig, -kBig}, min{kBig, kBig, kBig};
    void widen(const std::array<double, 3>& v)
    {
        for (std::size_t a = 0; a < 3; ++a) {
            max[a] = std::max(max[a], v[a]);
            min[a] = std::min(min[a], v[a]);
        }
    }
    void join(const Box& b)
    {
        for (std::size_t a = 0; a < 3; ++a) {
            max[a] = std::max(max[a], b.max[a]);
            min[a] = std::min(min[a], b.min[a]);
        }
    }
};

// The box of the entries `rows`: each block's box on the cores, then the blocks' boxes
// joined in block order. A maximum or minimum is the same value whatever the grouping
// (the first of equal values is kept, at every level), so the box is the one a single
// pass gives.
Box rowsbox(const GridArrays& g, const RowList& rows, bool ax)
{
    return reducerowblocks(
        rows.size(), Box{},
        [&](std::size_t begin, std::size_t end, Box& b) {
            for (std::size_t i = begin; i < end; ++i) b.widen(axisvalues(g, rows[i], ax));
        },
        [](Box& box, const Box& b) { box.join(b); });
}

std::array<CellAxis, 3> cellaxes(const Box& b, const std::array<int, 3>& n)
{
    std::array<CellAxis, 3> ax;
    for (std::size_t a = 0; a < 3; ++a) ax[a] = cellaxis(b.min[a], b.max[a], n[a]);
    return ax;
}

void findcells(const std::array<CellAxis, 3>& ax, const std::array<double, 3>& v, int init,
               std::array<std::int32_t, 3>& cell)
{
    for (std::size_t a = 0; a < 3; ++a) cell[a] = cellof(ax[a], v[a], init);
}

// Mean of the axis values of the element's node entries (references outside the entries
// are left out); false when the element references none.
bool centroid(const GridArrays& g, ElemView e, bool ax, std::array<double, 3>& c)
{
    c = {0, 0, 0};
    int used = 0;
    const int nn = std::clamp(e.nn(), 0, 20);
    for (int j = 1; j <= nn; ++j) {
        std::int64_t ref = e.grid(j);
        if (ref < 1 || ref > g.ngt) continue;
        auto v = axisvalues(g, static_cast<std::size_t>(ref - 1), ax);
        for (std::size_t a = 0; a < 3; ++a) c[a] += v[a];
        ++used;
    }
    if (used == 0) return false;
    for (auto& x : c) x /= used;
    return true;
}

// The in-plane bounding box (axes 1 and 2) of an element's node entries.
bool elementbox(const GridArrays& g, ElemView e, bool ax, std::array<double, 4>& box)
{
    box = {kBig, -kBig, kBig, -kBig};
    bool any = false;
    const int nn = std::clamp(e.nn(), 0, 20);
    for (int j = 1; j <= nn; ++j) {
        std::int64_t ref = e.grid(j);
        if (ref < 1 || ref > g.ngt) continue;
        auto v = axisvalues(g, static_cast<std::size_t>(ref - 1), ax);
        box = {std::min(box[0], v[0]), std::max(box[1], v[0]), std::min(box[2], v[1]), std::max(box[3], v[1])};
        any = true;
    }
    return any;
}

}  // namespace

void surfarrays(RunContext& ctx, const ElemTable& elemtab, GridArrays& g)
{
    CellGrid& nc = ctx.cellgrid;
    if (nc.nx == 0) nc.nx = 10;
    if (nc.ny == 0) nc.ny = 10;
    if (nc.nz == 0) nc.nz = 1;
    if (ctx.runcontrol.axisym == 1) nc.ny = 1;
    const std::array<int, 3> counts{nc.nx, nc.ny, nc.nz};

    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    if (g.gridcell.size() < ngt) g.gridcell.resize(ngt);
    if (g.elemcell.size() < elemtab.size()) g.elemcell.resize(elemtab.size());
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, kSlotCap);
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, kLensCap);

    // Entries and elements by owner (slots 1..nslot, then the lenses), gathered in one
    // pass each.
    const auto nowners = static_cast<std::size_t>(nslot + nlens);
    const OwnerRows rows = groupbyowner(ngt, nowners, [&](std::size_t k) { return ownernumber(g.gridtab[k][0], nslot, nlens); });
    const OwnerRows elems =
        groupbyowner(elemtab.size(), nowners, [&](std::size_t e) { return ownernumber(elemtab[e].owner(), nslot, nlens); });

    g.cellindex.assign(static_cast<std::size_t>(kSlotCap) + 1, SlotCellIndex{});
    for (int c = 1; c <= nslot; ++c) {
        auto sc = static_cast<std::size_t>(c);
        const int t = ctx.surftab.geomtype[sc];
        const bool ax = isgrazing(t);
        const auto slotrows = rows.of(sc);
        const auto slotelems = elems.of(sc);
        const Box box = rowsbox(g, slotrows, ax);
        g.surfboxmax[sc] = box.max;
        g.surfboxmin[sc] = box.min;
        const auto axes = cellaxes(box, counts);
        // The bucketed index first (its work arrays are released before the cells of the
        // entries and elements are stored, so their pages serve those), then the cells.
        // Every entry and element is its own work: on the cores in fixed blocks.
        if (!slotrows.empty()) {
            CellIndexBlocks items;
            items.boxmin = {box.min[0], box.min[1]};
            items.boxmax = {box.max[0], box.max[1]};
            items.ncell = {counts[0], counts[1]};
            items.nelem = slotelems.size();
            items.nnode = slotrows.size();
            items.elems = [&](std::size_t begin, std::size_t end, std::int32_t* row, std::array<double, 4>* ebox) {
                for (std::size_t k = begin; k < end; ++k) {
                    const std::size_t e = slotelems[k];
                    row[k - begin] = elementbox(g, elemtab[e], ax, ebox[k - begin]) ? static_cast<std::int32_t>(e) : -1;
                }
            };
            items.nodes = [&](std::size_t begin, std::size_t end, std::int32_t* row, std::array<double, 2>* uv) {
                for (std::size_t k = begin; k < end; ++k) {
                    const std::size_t r = slotrows[k];
                    const auto v = axisvalues(g, r, ax);
                    uv[k - begin] = {v[0], v[1]};
                    row[k - begin] = static_cast<std::int32_t>(r);
                }
            };
            g.cellindex[sc] = buildcellindex(items);
        }
        forrowblocks(slotrows.size(), [&](std::size_t begin, std::size_t end) {
            if (t > polytype::MAXCODE) return;
            for (std::size_t i = begin; i < end; ++i) findcells(axes, axisvalues(g, slotrows[i], ax), 0, g.gridcell[slotrows[i]]);
        });
        forrowblocks(slotelems.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const std::size_t e = slotelems[i];
                auto& cell = g.elemcell[e];
                cell = {1, 1, 1};
                std::array<double, 3> mid{};
                if (centroid(g, elemtab[e], ax, mid)) findcells(axes, mid, 1, cell);
            }
        });
    }

    for (int L = 1; L <= nlens; ++L) {
        auto sl = static_cast<std::size_t>(L);
        const int s1 = ctx.lenstab.sid1[sl], s2 = ctx.lenstab.sid2[sl];
        const bool s1ok = s1 >= 1 && s1 <= nslot, s2ok = s2 >= 1 && s2 <= nslot;
        const int t = s1ok ? ctx.surftab.geomtype[static_cast<std::size_t>(s1)] : 0;
        const bool ax = isgrazing(t);
        const auto lensrows = rows.of(static_cast<std::size_t>(nslot) + sl);
        Box box = rowsbox(g, lensrows, ax);
        if (!isgrazing(t)) {
            if (s1ok) box.join(rowsbox(g, rows.of(static_cast<std::size_t>(s1)), false));
            if (s2ok) {
                const int kid = s1ok ? ctx.surftab.vcid[static_cast<std::size_t>(s1)] : 0;
                const int cid = ctx.surftab.vcid[static_cast<std::size_t>(s2)];
                for (std::size_t k : rows.of(static_cast<std::size_t>(s2))) {
                    Vec3 p = axisvalues(g, k, false), q{}, nat{};
                    transpt(ctx, kid, cid, p, q, nat);
                    box.widen(q);
                }
            }
        }
        g.lensboxmax[sl] = box.max;
        g.lensboxmin[sl] = box.min;
        const auto axes = cellaxes(box, counts);
        if (t <= polytype::MAXCODE) {
            for (std::size_t k : lensrows) findcells(axes, axisvalues(g, k, ax), 0, g.gridcell[k]);
        }
        for (std::size_t e : elems.of(static_cast<std::size_t>(nslot) + sl)) {
            auto& cell = g.elemcell[e];
            cell = {0, 0, 0};
            std::array<double, 3> mid{};
            if (centroid(g, elemtab[e], ax, mid)) findcells(axes, mid, 0, cell);
        }
    }
}

}  // namespace marvex
