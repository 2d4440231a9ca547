// Surface frame arrays and the search cells of elements and node entries.
//
// Last step of the surface set-up: every surface slot and lens solid gets the bounding box
// of its nodes in its own vertex frame, the box is cut into the NCELL grid of search cells,
// and every node entry and element centroid gets the cell that holds it. The interpolation
// searches compare a point's cell with these to try the nearby elements first; the per-slot
// bucketed index (cellindex.hpp) takes them straight to those elements.
#include "surface/surfarrays.hpp"

#include <algorithm>

#include "run/runcontext.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

constexpr double kBig = 1e20;

bool axial(int t) { return t >= 99 && t <= 199; }

// The three cell-axis values of an entry: x, y, z, or z, theta, r for axial surfaces.
std::array<double, 3> axisvalues(const GridArrays& g, std::size_t row, bool ax)
{
    const auto& p = g.gridxyz[row];
    return ax ? std::array<double, 3>{p[2], p[4], p[3]} : std::array<double, 3>{p[0], p[1], p[2]};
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
};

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

    // Entries and elements by owner, gathered in one pass each.
    std::vector<std::vector<std::int32_t>> slotrows(static_cast<std::size_t>(nslot) + 1), lensrows(static_cast<std::size_t>(nlens) + 1);
    for (std::size_t k = 0; k < ngt; ++k) {
        int o = g.gridtab[k][0];
        if (o >= 1 && o <= nslot) slotrows[static_cast<std::size_t>(o)].push_back(static_cast<std::int32_t>(k));
        else if (o <= -1 && -o <= nlens) lensrows[static_cast<std::size_t>(-o)].push_back(static_cast<std::int32_t>(k));
    }
    std::vector<std::vector<std::int32_t>> slotelems(static_cast<std::size_t>(nslot) + 1), lenselems(static_cast<std::size_t>(nlens) + 1);
    for (std::size_t e = 0; e < elemtab.size(); ++e) {
        int o = elemtab[e].owner();
        if (o >= 1 && o <= nslot) slotelems[static_cast<std::size_t>(o)].push_back(static_cast<std::int32_t>(e));
        else if (o <= -1 && -o <= nlens) lenselems[static_cast<std::size_t>(-o)].push_back(static_cast<std::int32_t>(e));
    }

    g.cellindex.assign(static_cast<std::size_t>(kSlotCap) + 1, SlotCellIndex{});
    for (int c = 1; c <= nslot; ++c) {
        auto sc = static_cast<std::size_t>(c);
        const int t = ctx.surftab.geomtype[sc];
        const bool ax = axial(t);
        Box box;
        for (std::int32_t k : slotrows[sc]) box.widen(axisvalues(g, static_cast<std::size_t>(k), ax));
        g.surfboxmax[sc] = box.max;
        g.surfboxmin[sc] = box.min;
        const auto axes = cellaxes(box, counts);
        if (t <= 199) {
            for (std::int32_t k : slotrows[sc]) {
                auto& cell = g.gridcell[static_cast<std::size_t>(k)];
                findcells(axes, axisvalues(g, static_cast<std::size_t>(k), ax), 0, cell);
            }
        }
        CellIndexInput in;
        in.boxmin = {box.min[0], box.min[1]};
        in.boxmax = {box.max[0], box.max[1]};
        in.ncell = {counts[0], counts[1]};
        for (std::int32_t e : slotelems[sc]) {
            ElemView rec = elemtab[static_cast<std::size_t>(e)];
            auto& cell = g.elemcell[static_cast<std::size_t>(e)];
            cell = {1, 1, 1};
            std::array<double, 3> mid{};
            if (centroid(g, rec, ax, mid)) findcells(axes, mid, 1, cell);
            std::array<double, 4> ebox{};
            if (elementbox(g, rec, ax, ebox)) {
                in.elemrows.push_back(e);
                in.elembox.push_back(ebox);
            }
        }
        for (std::int32_t k : slotrows[sc]) {
            auto v = axisvalues(g, static_cast<std::size_t>(k), ax);
            in.noderows.push_back(k);
            in.nodeuv.push_back({v[0], v[1]});
        }
        if (!slotrows[sc].empty()) g.cellindex[sc] = buildcellindex(in);
    }

    for (int L = 1; L <= nlens; ++L) {
        auto sl = static_cast<std::size_t>(L);
        const int s1 = ctx.lenstab.sid1[sl], s2 = ctx.lenstab.sid2[sl];
        const bool s1ok = s1 >= 1 && s1 <= nslot, s2ok = s2 >= 1 && s2 <= nslot;
        const int t = s1ok ? ctx.surftab.geomtype[static_cast<std::size_t>(s1)] : 0;
        const bool ax = axial(t);
        Box box;
        for (std::int32_t k : lensrows[sl]) box.widen(axisvalues(g, static_cast<std::size_t>(k), ax));
        if (t <= 98) {
            if (s1ok)
                for (std::int32_t k : slotrows[static_cast<std::size_t>(s1)]) box.widen(axisvalues(g, static_cast<std::size_t>(k), false));
            if (s2ok) {
                const int kid = s1ok ? ctx.surftab.vcid[static_cast<std::size_t>(s1)] : 0;
                const int cid = ctx.surftab.vcid[static_cast<std::size_t>(s2)];
                for (std::int32_t k : slotrows[static_cast<std::size_t>(s2)]) {
                    Vec3 p = axisvalues(g, static_cast<std::size_t>(k), false), q{}, nat{};
                    transpt(ctx, kid, cid, p, q, nat);
                    box.widen(q);
                }
            }
        }
        g.lensboxmax[sl] = box.max;
        g.lensboxmin[sl] = box.min;
        const auto axes = cellaxes(box, counts);
        if (t <= 199) {
            for (std::int32_t k : lensrows[sl]) {
                auto& cell = g.gridcell[static_cast<std::size_t>(k)];
                findcells(axes, axisvalues(g, static_cast<std::size_t>(k), ax), 0, cell);
            }
        }
        for (std::int32_t e : lenselems[sl]) {
            auto& cell = g.elemcell[static_cast<std::size_t>(e)];
            cell = {0, 0, 0};
            std::array<double, 3> mid{};
            if (centroid(g, elemtab[static_cast<std::size_t>(e)], ax, mid)) findcells(axes, mid, 0, cell);
        }
    }
}

}  // namespace marvex
