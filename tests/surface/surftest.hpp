// Test harness of the surface set-up: a run context in memory with surface slots, their
// node entries (coordinates in both frames) and elements that refer to the entries by
// position, as the set-up holds them after the element node check. Warnings go to the
// screen, which the harness captures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/geometry.hpp"
#include "run/runcontext.hpp"
#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::test {

struct SurfRun {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    std::vector<NodeRec> nodes;
    std::string screen;

    SurfRun() { ctx.io.capturescreen(&screen); }
    ~SurfRun() { ctx.io.capturescreen(nullptr); }

    // A surface slot (selection PROP unless told) with CALC area weights and SAME
    // rigid-body weights.
    int addslot(int sid, int sel = 1)
    {
        int s = ++ctx.cardcounts.nslot;
        ++ctx.cardcounts.nsurf;
        auto us = static_cast<std::size_t>(s);
        ctx.surftab.id[us] = sid;
        ctx.surftab.seltype[us] = sel;
        ctx.surftab.fitwt[us] = WeightOpt::Calc;
        ctx.surftab.rbwt[us] = WeightOpt::Same;
        return s;
    }

    // A node entry of slot s at x (the vertex and fit frames are the same); its 1-based
    // position.
    int addnode(int s, int gid, const Vec3& x)
    {
        NodeRec n;
        n.i = {s, gid, 0, 0, 0};
        double r = std::hypot(x[0], x[1]), th = std::atan2(x[1], x[0]) * 57.29577951308232;
        n.x = {x[0], x[1], x[2], r, th, x[0], x[1], x[2], r, th};
        nodes.push_back(n);
        return static_cast<int>(nodes.size());
    }

    void addelem(int s, int eid, int pid, std::initializer_list<int> positions)
    {
        ElemRec e;
        e.at(1) = s;
        e.at(2) = static_cast<int>(positions.size());
        e.at(3) = eid;
        e.at(4) = pid;
        int j = 1;
        for (int p : positions) e.grid(j++) = p;
        elems.push_back(e);
    }

    // The arrays and counts as the set-up holds them.
    void finish()
    {
        creategridarrays(g, static_cast<std::int64_t>(nodes.size()), static_cast<std::int64_t>(elems.size()));
        g.ngt = static_cast<std::int64_t>(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            g.gridtab[i] = nodes[i].i;
            g.gridxyz[i] = nodes[i].x;
            if (nodes[i].owner() > 0) ++ctx.model.nodcnt.perslot[static_cast<std::size_t>(nodes[i].owner())];
            ++ctx.model.nodcnt.total;
        }
        for (ElemView e : elems) {
            if (e.owner() > 0) ++ctx.model.elmcnt.perslot[static_cast<std::size_t>(e.owner())];
            ++ctx.model.elmcnt.total;
        }
    }

    double wt(int pos, int col) const { return g.gridwt[static_cast<std::size_t>(pos - 1)][static_cast<std::size_t>(col)]; }
    double raw(int pos, int col) const { return g.filewt[static_cast<std::size_t>(pos - 1)][static_cast<std::size_t>(col)]; }
    double sum(int s, int col) const
    {
        double t = 0.0;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (g.gridtab[i][0] == s) t += g.gridwt[i][static_cast<std::size_t>(col)];
        return t;
    }
};

// A flat regular polygon of n equal triangles around a centre node, radius r, in slot s,
// turned by `tilt` degrees about the x axis of the vertex frame. Returns the centre's
// position; the rim follows it. Grid ids from gid0, element ids from eid0, property 1.
inline int addfan(SurfRun& run, int s, int n, double r, double tilt, int gid0, int eid0)
{
    double c = std::cos(tilt * 0.017453292519943295), sn = std::sin(tilt * 0.017453292519943295);
    auto place = [&](double x, double y) { return Vec3{x, y * c, y * sn}; };
    int centre = run.addnode(s, gid0, place(0, 0));
    for (int k = 0; k < n; ++k) {
        double a = 2.0 * M_PI * k / n;
        run.addnode(s, gid0 + 1 + k, place(r * std::cos(a), r * std::sin(a)));
    }
    for (int k = 0; k < n; ++k) run.addelem(s, eid0 + k, 1, {centre, centre + 1 + k, centre + 1 + (k + 1) % n});
    return centre;
}

}  // namespace marvex::test
