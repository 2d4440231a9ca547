// Test support of the lens-solid tests: a small run with one lens whose node entries and
// elements are given directly, the element cells and the lens box filled as the surface
// set-up fills them.
#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "solids/locsolid.hpp"
#include "surface/cellindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

struct SolidMeshFixture {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    std::vector<std::array<double, 3>> pts;
    std::vector<std::int32_t> use;

    SolidMeshFixture()
    {
        ctx.cardcounts.lens = 1;
        ctx.lenstab.stol[1] = static_cast<double>(0.01f);
        ctx.cellgrid = {10, 10, 1};
        ctx.runcontrol.soltype = SolType::Dnde;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
    }
    int node(double x, double y, double z)
    {
        pts.push_back({x, y, z});
        return static_cast<int>(pts.size());
    }
    void elem(int owner, const std::vector<int>& nodes, int eid = 0)
    {
        ElemRec e;
        e.at(1) = owner;
        e.at(2) = static_cast<int>(nodes.size());
        e.at(3) = eid > 0 ? eid : static_cast<int>(elems.size()) + 1;
        for (std::size_t j = 0; j < nodes.size(); ++j) e.grid(static_cast<int>(j) + 1) = nodes[j];
        elems.push_back(e);
    }
    // The node-entry tables, the lens box and the element cells, after the nodes and
    // elements are in.
    void finish()
    {
        creategridarrays(g, static_cast<std::int64_t>(pts.size()), static_cast<std::int64_t>(elems.size()));
        g.ngt = static_cast<std::int64_t>(pts.size());
        std::array<double, 3> lo{1e20, 1e20, 1e20}, hi{-1e20, -1e20, -1e20};
        for (std::size_t i = 0; i < pts.size(); ++i) {
            g.gridxyz[i] = {pts[i][0], pts[i][1], pts[i][2]};
            g.gridtab[i] = {-1, static_cast<std::int32_t>(i + 1), 0, 0, 0};
            for (std::size_t a = 0; a < 3; ++a) lo[a] = std::min(lo[a], pts[i][a]), hi[a] = std::max(hi[a], pts[i][a]);
        }
        g.lensboxmin[1] = lo;
        g.lensboxmax[1] = hi;
        const std::array<int, 3> n{ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz};
        if (g.elemcell.size() < elems.size()) g.elemcell.resize(elems.size());
        for (std::size_t k = 0; k < elems.size(); ++k) {
            const ElemView e = elems[k];
            std::array<double, 3> c{};
            for (int j = 1; j <= e.nn(); ++j)
                for (std::size_t a = 0; a < 3; ++a) c[a] += pts[static_cast<std::size_t>(e.grid(j) - 1)][a] / e.nn();
            for (std::size_t a = 0; a < 3; ++a) g.elemcell[k][a] = cellof(cellaxis(lo[a], hi[a], n[a]), c[a], 0);
        }
        use.assign(elems.size(), 1);
    }
    SolidMesh mesh() const { return SolidMesh{&elems, &g, use}; }
};

}  // namespace marvex::testing
