// Test support of the path-frame tests: a slab lens of thickness T between two flat faces,
// x and y from -1 to 1, meshed in 8- or 20-node hexahedra or 10-node tetrahedra; the
// entrance surface (slot 1, basic system) holds the grid nodes of the face z = 0, the exit
// surface (slot 2) its own vertex system at z = T. Every lens node carries, per case, the
// strain a given function gives at its position.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "../support/cordentry.hpp"
#include "cases/resultsarray.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "solids/pathframe.hpp"
#include "solids/solidfit.hpp"
#include "surface/cellindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

// The constructor builds the whole model in dependent steps: run tables, mesh points, node
// entries, element records, element cells, then strains. Node entries are numbered from 1,
// entrance first: with nx = 4 there are 25 entrance entries, and the first lens node is entry 26.
struct SlabLens {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    std::vector<std::array<double, 3>> lenspts;  // lens nodes (entries nent+1 ..)
    int nent = 0;                                // entrance entries (1 .. nent)
    double t = 2.0;
    int nx = 4, nz = 3;

    using Strain = std::function<std::array<double, 6>(const std::array<double, 3>&, int)>;

    // kind: 8, 20 or 10 (tetrahedra).
    SlabLens(int kind, double thickness, int ncase, const Strain& strain, double exitdx = 0.0, SolType sol = SolType::Dnde)
    {
        // The thickness is stored before anything else because the origin of system 100 and the z
        // positions of the mesh are both taken from t.
        t = thickness;
        ctx.runcontrol.soltype = sol;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.solreals.wavelength = 0.0005;
        ctx.cellgrid = {10, 10, 1};
        ctx.cardcounts.nslot = 2;
        ctx.cardcounts.lens = 1;
        ctx.cardcounts.nmat = 1;
        ctx.matprop.matid[1] = 5;
        ctx.matprop.matn[1] = {{{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}}};
        ctx.matprop.eocoef[1] = 0.3;
        auto& st = ctx.surftab;
        st.id[1] = 11, st.id[2] = 12;
        st.matid[1] = 5;
        st.vcid[2] = st.fcid[2] = 100;
        st.normrad[1] = st.normrad[2] = 1.4;
        // System 100 has the axes of the basic system and its origin on the exit face; exitdx
        // moves that origin along x without moving the mesh.
        addcord(ctx.cordtab, 100, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {exitdx, 0.0, t});
        auto& lt = ctx.lenstab;
        lt.id[1] = 7;
        lt.sid1[1] = 1, lt.sid2[1] = 2;
        lt.nstep[1] = 10;
        // The tolerance is the single-precision 0.01 widened to double, which is not the same
        // number as the double 0.01.
        lt.stol[1] = static_cast<double>(0.01f);

        // Lens nodes of the grid, then mid-side nodes per element.
        const int n1 = nx + 1;
        // Numbers a corner from 0 with i running fastest, then j, then k. The loops below push
        // points in the same order, so gid(4, 4, 3) = 4 + 5 * (4 + 15) = 99 is the last of the 100
        // corners. Changing one order without the other would connect the wrong points.
        auto gid = [&](int i, int j, int k) { return i + n1 * (j + n1 * k); };
        std::vector<std::array<double, 3>> grid;
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= nx; ++j)
                for (int i = 0; i <= nx; ++i) grid.push_back({-1.0 + 2.0 * i / nx, -1.0 + 2.0 * j / nx, t * k / nz});
        // The first n1 * n1 grid points are the layer k = 0, so the entrance entries can be copied
        // from the front of grid.
        nent = n1 * n1;
        lenspts = grid;
        std::vector<std::vector<int>> els;  // positions in lenspts (0-based)
        // Appends the midpoint of two points and returns its position. Corners were copied into
        // lenspts beforehand, so their gid positions stay valid. Neighbouring elements do not
        // share midpoints: an edge common to two elements gets a node from each. The references p
        // and q must not be used after push_back, which may move the storage.
        auto mid = [&](int a, int b) {
            const auto& p = lenspts[static_cast<std::size_t>(a)];
            const auto& q = lenspts[static_cast<std::size_t>(b)];
            lenspts.push_back({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
            return static_cast<int>(lenspts.size()) - 1;
        };
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < nx; ++j)
                for (int i = 0; i < nx; ++i) {
                    // Corners 0 to 3 lie on the upper layer k + 1 and 4 to 7 below them in the
                    // same order. The edge table kHexEdges counts corners from 1, hence the
                    // subtraction where it is used.
                    const int c[8] = {gid(i, j, k + 1), gid(i + 1, j, k + 1), gid(i + 1, j + 1, k + 1), gid(i, j + 1, k + 1),
                                      gid(i, j, k),     gid(i + 1, j, k),     gid(i + 1, j + 1, k),     gid(i, j + 1, k)};
                    if (kind == 8 || kind == 20) {
                        std::vector<int> e(c, c + 8);
                        if (kind == 20)
                            for (const auto& ed : kHexEdges) e.push_back(mid(c[ed[0] - 1], c[ed[1] - 1]));
                        els.push_back(e);
                    } else {
                        // Splits the brick into five tetrahedra: {6, 1, 3, 4} is the middle one,
                        // and the other four cut off corners 0, 2, 5 and 7. Each then gets six
                        // mid-side nodes, in the edge order of the inner list.
                        for (const auto& tt : {std::array<int, 4>{0, 1, 4, 3}, {6, 1, 2, 3}, {6, 1, 3, 4}, {6, 1, 4, 5}, {6, 3, 7, 4}}) {
                            std::vector<int> e{c[tt[0]], c[tt[1]], c[tt[2]], c[tt[3]]};
                            for (const auto& ed : {std::array<int, 2>{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}})
                                e.push_back(mid(e[static_cast<std::size_t>(ed[0])], e[static_cast<std::size_t>(ed[1])]));
                            els.push_back(e);
                        }
                    }
                }
        const std::int64_t ngt = nent + static_cast<std::int64_t>(lenspts.size());
        creategridarrays(g, ngt, static_cast<std::int64_t>(els.size()));
        g.ngt = ngt;
        for (int e = 0; e < nent; ++e) {
            const auto& p = grid[static_cast<std::size_t>(e)];
            const auto r = static_cast<std::size_t>(e);
            g.gridtab[r] = {1, 1000 + e + 1, 0, 0, 0};
            g.gridxyz[r] = {p[0], p[1], p[2], std::hypot(p[0], p[1]), 0.0, p[0], p[1], p[2], std::hypot(p[0], p[1]), 0.0};
            g.gridwt[r] = {1.0, 1.0, 0.0};
        }
        // Lens nodes follow the entrance rows, so point k sits in row nent + k and is entry nent +
        // k + 1. Their owner is -1, where the entrance rows carry slot 1.
        for (std::size_t k = 0; k < lenspts.size(); ++k) {
            const auto r = static_cast<std::size_t>(nent) + k;
            const auto& p = lenspts[k];
            g.gridtab[r] = {-1, static_cast<std::int32_t>(5000 + k), 0, 0, 0};
            g.gridxyz[r] = {p[0], p[1], p[2], 0, 0, p[0], p[1], p[2], 0, 0};
        }
        g.aperhalfx[1] = g.aperhalfy[1] = g.aperhalfx[2] = g.aperhalfy[2] = 1.0;
        g.lensboxmin[1] = {-1.0, -1.0, 0.0};
        g.lensboxmax[1] = {1.0, 1.0, t};
        for (const auto& e : els) {
            ElemRec r;
            r.at(1) = -1;
            r.at(2) = static_cast<int>(e.size());
            r.at(3) = static_cast<int>(elems.size()) + 1;
            // Positions in lenspts count from 0 and element records hold entry numbers from 1, so
            // position 0 becomes entry nent + 1.
            for (std::size_t j = 0; j < e.size(); ++j) r.grid(static_cast<int>(j) + 1) = nent + e[j] + 1;
            elems.push_back(r);
        }
        g.elemact.resize(elems.size());
        g.elemcell.resize(elems.size());
        for (std::size_t k = 0; k < elems.size(); ++k) {
            g.elemact[k] = 1;
            std::array<double, 3> c{};
            const ElemView v = elems[k];
            for (int j = 1; j <= v.nn(); ++j)
                for (std::size_t a = 0; a < 3; ++a) c[a] += g.gridxyz[static_cast<std::size_t>(v.grid(j) - 1)][a] / v.nn();
            // These counts repeat ctx.cellgrid set above; both must change together, or the stored
            // cells no longer fit the grid that the run describes.
            const std::array<int, 3> n{10, 10, 1};
            for (std::size_t a = 0; a < 3; ++a) g.elemcell[k][a] = cellof(cellaxis(g.lensboxmin[1][a], g.lensboxmax[1][a], n[a]), c[a], 0);
        }
        createresults(ctx, ra, ngt, ncase, 0, resultplanes(ctx), 0);
        for (int c = 1; c <= ncase; ++c)
            for (std::size_t k = 0; k < lenspts.size(); ++k) {
                // The strain function sees the node position and the case number, counted from 1.
                // Its six components go to places 1 to 6 of the lens node's record; entrance
                // entries are given none.
                const auto s = strain(lenspts[k], c);
                for (int q = 0; q < 6; ++q)
                    ra.at(ra.row(ctx, RowGroup::DistFirst, c, nent + static_cast<std::int64_t>(k) + 1, q + 1)) = s[static_cast<std::size_t>(q)];
            }
    }

    // The returned structure points into this fixture and copies nothing, so the fixture must
    // outlive it and stay in place. Resizing elemact afterwards would leave the span dangling.
    PathFrameData data()
    {
        PathFrameData d;
        d.grids = &g;
        d.elems = &elems;
        d.use = std::span<const std::int32_t>(g.elemact.data(), g.elemact.size());
        d.results = &ra;
        d.weights = &g;
        return d;
    }
    // Stored value v (1-based within the record: 7 to 18) of entrance entry e, case c.
    double stored(int e, int c, int v) { return ra.get(ra.row(ctx, RowGroup::DistSecond, c, e, 0) + (v - 6)); }
};

}  // namespace marvex::testing
