// Test support for the heat-load tests: a rectangular plate of quadrilaterals (or of the
// same quadrilaterals split into triangles) as the surface set-up leaves it in the node
// arrays and the element table, with its search cells, and the flux of a map's samples.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "records/elemtable.hpp"
#include "records/modelrecords.hpp"
#include "run/runcontext.hpp"
#include "surface/faceindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

struct QmapPlate {
    GridArrays g;
    ElemTable elems;
    CellBox cells;
    int mx = 0, my = 0;
};

// Nodes of slot 1 on an (mx+1) x (my+1) lattice over [x0, x0 + w] x [y0, y0 + h] at height
// z(x, y), grid ids 1001, 1002, ... row by row; mx x my counter-clockwise quadrilaterals,
// or two triangles per quadrilateral; ncell x ncell search cells over the plate.
inline QmapPlate qmapplate(int mx, int my, double x0, double y0, double w, double h, bool tria,
                           const std::function<double(double, double)>& z = {}, int ncell = 4)
{
    QmapPlate p;
    p.mx = mx, p.my = my;
    const int n = (mx + 1) * (my + 1);
    const int ne = tria ? 2 * mx * my : mx * my;
    creategridarrays(p.g, n, ne);
    GridArrays& g = p.g;
    double zmin = 1e20, zmax = -1e20;
    for (int j = 0; j <= my; ++j)
        for (int i = 0; i <= mx; ++i) {
            const auto k = static_cast<std::size_t>(i + (mx + 1) * j);
            const double x = x0 + w * i / mx, y = y0 + h * j / my, zz = z ? z(x, y) : 0.0;
            g.gridtab[k] = {1, 1001 + static_cast<int>(k), 0, 0, 0};
            g.gridxyz[k] = {x, y, zz, std::hypot(x, y), std::atan2(y, x) * 57.29577951308232, x, y, zz, 0.0, 0.0};
            g.gridwt[k] = {1.0, 1.0, 0.0};
            zmin = std::min(zmin, zz), zmax = std::max(zmax, zz);
        }
    g.ngt = n;
    g.surfboxmin[1] = {x0, y0, zmin};
    g.surfboxmax[1] = {x0 + w, y0 + h, zmax};
    p.cells = {x0, x0 + w, y0, y0 + h, ncell, ncell};
    int eid = 1;
    std::size_t e = 0;
    auto add = [&](std::initializer_list<int> nodes, double cx, double cy) {
        ElemRec r;
        r.at(1) = 1;
        r.at(2) = static_cast<int>(nodes.size());
        r.at(3) = eid++;
        int at = 1;
        for (int v : nodes) r.grid(at++) = v;
        p.elems.push_back(r);
        FaceSearchState st;
        pointcell(p.cells, cx, cy, st);
        g.elemcell[e++] = {st.ix, st.iy, 1};
    };
    for (int j = 0; j < my; ++j)
        for (int i = 0; i < mx; ++i) {
            const int a = 1 + i + (mx + 1) * j, b = a + 1, c = a + mx + 2, d = a + mx + 1;
            const double cx = x0 + w * (i + 0.5) / mx, cy = y0 + h * (j + 0.5) / my;
            if (tria) {
                add({a, b, c}, cx, cy);
                add({a, c, d}, cx, cy);
            } else {
                add({a, b, c, d}, cx, cy);
            }
        }
    return p;
}

// Puts the plate's surface into the run: slot 1 with surface id sid, flat, and the cell
// counts of the plate.
inline void qmapplaterun(RunContext& ctx, const QmapPlate& p, int sid)
{
    ctx.cardcounts.nslot = ctx.cardcounts.nsurf = 1;
    ctx.surftab.id[1] = sid;
    ctx.cellgrid.nx = p.cells.ncx;
    ctx.cellgrid.ny = p.cells.ncy;
}

inline FaceIndex qmapplateindex(const QmapPlate& p)
{
    const auto n = static_cast<std::size_t>(p.g.ngt);
    return buildfaceindex(1, false, p.elems, std::span(p.g.elemcell.data(), p.g.elemcell.size()),
                          slotpositions(std::span(p.g.gridxyz.data(), n), false), std::span(p.g.gridwt.data(), n), p.cells);
}

}  // namespace marvex::testing
