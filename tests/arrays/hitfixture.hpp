// A lens for the hit-map tests: its entrance surface is slot 2 (surface id 12, optic id 12)
// of side x side nodes over [-len/2, len/2]^2 in 4-node faces, its exit surface slot 1
// (surface id 5, no grids of its own); lens 1 runs from slot 2 to slot 1, so its number
// differs from its entrance slot's. `fill` plays the path integrator: it stores for every
// case the path value and the axis angle of the lens surface in values 9 and 14 of the
// results array, and writes the rows of every layer to channel 70 and the layer shapes to
// channel 71 as the integrators write them, every value a linear field times the
// wavelength.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arrays/arrkind.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/hitout.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"
#include "arrfixture.hpp"

namespace marvex::testing {

struct HitLens {
    TempDir dir;
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    CaseTab cases;
    std::string screen;
    int n = 0, ndt = 0, layers = 0;
    double h = 0.0;

    // The canned path value of a layer (0: the lens surface) and case, in waves, and the
    // canned axis angle in degrees.
    static double opd(int layer, int lc, double x, double y)
    {
        return 0.1 * lc + 0.01 * layer + (0.02 + 0.003 * layer) * x - (0.01 + 0.002 * lc) * y;
    }
    static double cao(int layer, int lc, double x, double y) { return 10.0 * lc + 5.0 * layer + 3.0 * x + 2.0 * y; }
    static std::array<double, 5> shape(int layer) { return {0.1 * layer, 0.01 * layer, -0.5, 2.0 + 0.2 * layer, 0.05 * layer}; }

    HitLens(SolType sol, int ncase, int nlayers, int side = 9, double len = 4.0) : n(side), ndt(ncase), layers(nlayers)
    {
        h = len / (side - 1);
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.jobname = padto(dir.file("lens4"), kFileLen);
        ctx.io.open(ctx.units.report, dir.file("lens4.fit"), FileStatus::Append);
        ctx.runcontrol.soltype = sol;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.runcontrol.optprog = OptProg::Codev;
        ctx.optunitfactor = 1.0;
        ctx.cellgrid = {2, 2, 1};
        ctx.cardcounts.nslot = 2;
        ctx.surftab.id[1] = 5, ctx.surftab.opticid[1] = 5, ctx.surftab.sign[1] = 1;
        ctx.surftab.id[2] = 12, ctx.surftab.opticid[2] = 12, ctx.surftab.sign[2] = 1;
        ctx.surftab.normrad[2] = 2.0;
        ctx.cardcounts.lens = 1;
        ctx.lenstab.id[1] = 1, ctx.lenstab.sid1[1] = 2, ctx.lenstab.sid2[1] = 1;
        ctx.lenstab.xo[1] = nlayers;
        if (nlayers > 0) ctx.cardcounts.lenxo = 1;

        const auto ngt = static_cast<std::int64_t>(side) * side;
        creategridarrays(g, ngt, static_cast<std::int64_t>(side - 1) * (side - 1));
        g.ngt = ngt;
        const double lo = -len / 2.0;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                const auto k = static_cast<std::size_t>(i + side * j);
                const double x = lo + i * h, y = lo + j * h;
                g.gridtab[k] = {2, 1000 + static_cast<int>(k), 0, 0, 0};
                g.gridxyz[k] = {x, y, 0.0, std::hypot(x, y), 0.0, x, y, 0.0, std::hypot(x, y), 0.0};
                g.gridwt[k] = {1.0 / static_cast<double>(ngt), 1.0, 0.0};
            }
        for (int j = 0; j + 1 < side; ++j)
            for (int i = 0; i + 1 < side; ++i) {
                ElemRec r;
                r.at(1) = 2, r.at(2) = 4, r.at(3) = static_cast<int>(elems.size()) + 1;
                const int e = 1 + i + side * j;
                r.grid(1) = e, r.grid(2) = e + 1, r.grid(3) = e + 1 + side, r.grid(4) = e + side;
                g.elemcell[elems.size()] = {i < side / 2 ? 1 : 2, j < side / 2 ? 1 : 2, 1};
                elems.push_back(r);
            }
        g.surfboxmin[2] = {lo, lo, 0.0};
        g.surfboxmax[2] = {-lo, -lo, 0.0};
        g.nodemin[2] = {lo, lo, 0, 0, 0, lo, lo, 0, 0, 0};
        g.nodemax[2] = {-lo, -lo, 0, 0, 0, -lo, -lo, 0, 0, 0};
        createresults(ctx, ra, ngt, ndt, 0, resultplanes(ctx), 0);
        for (int lc = 1; lc <= ndt; ++lc) {
            CaseRow row;
            row.subcase = 100 + lc;
            row.srctype = 1;
            row.title = padto("LENS CASE", 60);
            cases.dist.push_back(row);
        }
        ctx.casecnt.ndt = ndt;
    }

    // What the integrators leave for wavelength lambda (FE units). `badshape`: the layer
    // shape record of that layer carries the next layer's number.
    // `skip`: a grid entry whose rows the integrator did not write (it walked one entrance
    // node less).
    void fill(double lambda, int badshape = 0, std::int64_t skip = 0)
    {
        ctx.solreals.wavelength = lambda;
        for (int lc = 1; lc <= ndt; ++lc)
            for (std::int64_t e = 1; e <= g.ngt; ++e) {
                const auto& q = g.gridxyz[static_cast<std::size_t>(e - 1)];
                const std::int64_t r = ra.row(ctx, RowGroup::DistSecond, lc, e, 0);
                ra.at(r + 3) = opd(0, lc, q[0], q[1]) * lambda;
                ra.at(r + 8) = cao(0, lc, q[0], q[1]) * lambda;
                ra.at(r + 11) = opd(0, lc, q[0], q[1]) * lambda;
            }
        ctx.lenstab.xorecords = 0;
        ctx.lenstab.pathnodes[1] = static_cast<int>(g.ngt) - (skip > 0 ? 1 : 0);
        if (layers <= 0) return;
        for (int u : {ctx.units.xo1, ctx.units.xo2}) {
            ctx.io.close(u);
            ctx.io.open(u, "", FileStatus::Scratch);
        }
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            if (e == skip) continue;
            const auto& q = g.gridxyz[static_cast<std::size_t>(e - 1)];
            for (int l = 1; l <= layers; ++l)
                for (int lc = 1; lc <= ndt; ++lc) {
                    ctx.io.writelist(ctx.units.xo1, {1, static_cast<long>(e), l, lc, 7.0, 0.0, opd(l, lc, q[0], q[1]) * lambda, 0.0,
                                                     0.0, 0.0, 0.0, cao(l, lc, q[0], q[1]) * lambda, 0.0, 0.0, 0.0, 2.0 * lambda});
                    ++ctx.lenstab.xorecords;
                }
        }
        for (int l = 1; l <= layers; ++l) {
            const auto s = shape(l);
            ctx.io.writelist(ctx.units.xo2, {1, l == badshape ? l + 1 : l, s[0], s[1], s[2], s[3], s[4]});
        }
    }

    int request(int nx, int ny, double x0, double x1, double y0, double y1, int format = arrfmt::kGrdint, int datasel = 6)
    {
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.hitout);
        HitReq& r = ctx.hitreq;
        r.sid[e] = 12, r.kind[e] = datasel, r.format[e] = format, r.nx[e] = nx, r.ny[e] = ny;
        r.x0[e] = x0, r.x1[e] = x1, r.y0[e] = y0, r.y1[e] = y1;
        r.interp[e] = InterpMethod::Iso, r.place[e] = 1, r.idfirst[e] = 1, r.idlast[e] = 99999999;
        return static_cast<int>(e);
    }

    ArrTables tables()
    {
        ArrTables t;
        t.grids = &g;
        t.elems = &elems;
        t.results = &ra;
        t.cases = &cases;
        t.banner = {"Kortelund, Inc.", " Marvex ", "Version = test", "16-DEC-2026", "21:13:45"};
        return t;
    }

    void run(int kind, int iwvl = 1)
    {
        hitout(ctx, kind, tables(), iwvl);
        ctx.io.close(ctx.units.gridcsv);
        ctx.io.flush(ctx.units.report);
    }

    std::string file(const std::string& name) const { return dir.file("lens4" + name); }
    std::vector<std::string> report() { return readlines(dir.file("lens4.fit")); }
};

}  // namespace marvex::testing
