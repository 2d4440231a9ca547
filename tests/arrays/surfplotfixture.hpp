// Test support for the surface plots: a run with three surface slots and five disturbance
// cases, and a recording stand-in of the plotting layer.
//
// Slot 1 (SID 11): a 3 x 3 grid of entries 1..9 at x, y = -10, 0, 10 (entry 1 + i + 3j),
// four CQUAD4 over them, and entry 10 at (30, 30) without weight and without element.
// Slot 2 (SID 22): entries 11..13 under one CTRIA3. Slot 3 (SID 33): entries 14 and 15
// without elements. Value p of entry e in case c is p/1000 + e/100000 + c/10, so that no
// quantity is flat; the run is a linear FIT run, the wavelength 0.5 and the length unit mm.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "arrays/surfplot.hpp"
#include "cases/resultsarray.hpp"
#include "records/elemtable.hpp"
#include "rigidbody/diffopd.hpp"
#include "fitviews/resultsview.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

// One page as the plotting layer received it.
struct RecordedPage {
    std::string file;  // file name without its folder
    bool drawn = false;
    std::array<std::string, 4> lines;
    double zmin = 0.0, zmax = 0.0;
    std::int64_t firstentry = 0;
    std::vector<double> x, y, z;
    std::vector<int> i1, i2, i3;

    // The quantity number of the name's "_pNN_" part.
    int quantity() const { return std::stoi(file.substr(file.rfind("_p") + 2, 2)); }
    // The case number of the name's "_cNNN" part.
    int icase() const { return std::stoi(file.substr(file.find("_c", file.find("_plt_s")) + 2, 3)); }
};

struct SurfPlotRun : DriverRun {
    static constexpr std::int64_t kCases = 5;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    DiffTab dt;
    std::vector<RecordedPage> pages;

    SurfPlotRun()
    {
        creategridarrays(g, 15, 6);
        std::size_t e = 0;
        auto add = [&](int slot, double x, double y, double w) {
            const double r = std::hypot(x, y), th = std::atan2(y, x) * 57.29577951308232;
            g.gridtab[e] = {slot, static_cast<int>(100 * slot + e), 0, 0, 0};
            g.gridxyz[e] = {x, y, 0.0, r, th, x, y, 0.0, r, th};
            g.gridwt[e] = {w, w, 0.01 * static_cast<double>(e + 1)};
            ++e;
        };
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) add(1, -10.0 + 10.0 * i, -10.0 + 10.0 * j, 1.0 / 9.0);
        add(1, 30.0, 30.0, 0.0);
        add(2, 0.0, 0.0, 0.3), add(2, 5.0, 0.0, 0.3), add(2, 0.0, 5.0, 0.4);
        add(3, 1.0, 0.0, 0.5), add(3, 2.0, 0.0, 0.5);
        g.ngt = static_cast<std::int64_t>(e);
        std::vector<ElemRec> recs;
        int eid = 1;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int a = 1 + i + 3 * j;
                recs.push_back(ElemRec{{1, 4, eid++, 1, a, a + 1, a + 4, a + 3}});
            }
        recs.push_back(ElemRec{{2, 3, eid++, 1, 11, 12, 13}});
        elems = ElemTable(recs);
        settlermax();

        ctx.cardcounts.nslot = 3;
        for (int s = 1; s <= 3; ++s) {
            ctx.surftab.id[static_cast<std::size_t>(s)] = 11 * s;
            ctx.surftab.fitflag[static_cast<std::size_t>(s)] = 1;
        }
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.radcor = 0;
        ctx.solreals.wavelength = 0.5;
        ctx.unitnames[0] = "mm";
        std::array<bool, kRecordValues> planes{};
        planes.fill(true);
        createresults(ctx, ra, g.ngt, kCases, 0, planes, 0);
        for (std::int64_t c = 1; c <= kCases; ++c)
            for (std::int64_t en = 1; en <= g.ngt; ++en)
                for (int p = 1; p <= kRecordValues; ++p) value(p, en, c) = p / 1000.0 + en / 100000.0 + c / 10.0;
    }

    // RMAX of each slot: the largest fit-frame radius of its weighted entries.
    void settlermax()
    {
        for (int s = 1; s <= 3; ++s) g.nodemax[static_cast<std::size_t>(s)][8] = -1e20;
        for (std::int64_t en = 0; en < g.ngt; ++en) {
            const auto i = static_cast<std::size_t>(en);
            if (!(g.gridwt[i][0] > 0.0)) continue;
            double& m = g.nodemax[static_cast<std::size_t>(g.gridtab[i][0])][8];
            m = std::max(m, g.gridxyz[i][8]);
        }
    }

    double& value(int p, std::int64_t en, std::int64_t c)
    {
        return ra.dist[static_cast<std::size_t>(((c - 1) * ra.ngt + (en - 1)) * ra.stride + planeplace(ra, p))];
    }

    // An OUTPLOT entry as the deck reader leaves it.
    void card(int sid, int first, int last, int level)
    {
        const auto k = static_cast<std::size_t>(++ctx.outopts.nplot);
        ctx.plotreq.sid[k] = sid, ctx.plotreq.first[k] = first, ctx.plotreq.last[k] = last, ctx.plotreq.level[k] = level;
    }

    void run(int iwave = 0, bool real = false)
    {
        SurfPlotTables t;
        t.grids = &g;
        t.elems = &elems;
        t.results = &ra;
        t.difftab = dt.v.empty() ? nullptr : &dt;
        t.iwave = iwave;
        if (real) {
            surfplot(ctx, t);
            return;
        }
        surfplot(ctx, t, [this](const SurfPlotPage& p) {
            RecordedPage r;
            r.file = p.file.substr(p.file.rfind('/') + 1);
            r.drawn = p.drawn;
            r.lines = p.lines;
            r.zmin = p.zmin, r.zmax = p.zmax;
            r.firstentry = p.firstentry;
            r.x.assign(p.x.begin(), p.x.end()), r.y.assign(p.y.begin(), p.y.end()), r.z.assign(p.z.begin(), p.z.end());
            r.i1.assign(p.i1.begin(), p.i1.end()), r.i2.assign(p.i2.begin(), p.i2.end()), r.i3.assign(p.i3.begin(), p.i3.end());
            pages.push_back(std::move(r));
            return true;
        });
    }

    std::vector<int> quantities(int icase) const
    {
        std::vector<int> q;
        for (const RecordedPage& p : pages)
            if (p.icase() == icase) q.push_back(p.quantity());
        return q;
    }

    std::vector<std::string> warnings()
    {
        std::vector<std::string> out;
        ctx.io.rewind(ctx.units.warn);
        std::string line;
        while (ctx.io.read(ctx.units.warn, line)) out.push_back(line);
        return out;
    }
};

}  // namespace marvex::testing
