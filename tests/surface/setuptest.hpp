// Test harness for the surface set-up steps: a run context in memory with its report,
// warnings and coordinate-card files in a fresh temporary folder, the screen captured, and
// helpers that describe surface slots and fill the per-entry arrays by hand as the
// set-up sequence would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::test {

struct SetupRun {
    std::filesystem::path dir;
    RunContext ctx;
    std::string screen;
    GridArrays g;
    ElemTable elems;
    std::vector<NodeRec> nodes;  // entries in the order added
    std::vector<std::array<double, 2>> wts;  // area and rigid-body weight of each entry until finish() normalises them

    explicit SetupRun(const std::string& tag = "setup")
    {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("marvex_surf_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ctx.io.capturescreen(&screen);
        ctx.jobname = (dir / "job").string();
        ctx.outopts.diagprt = 1;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.unitnames[0] = "MM";
        resetcord(ctx.cordtab);
        EXPECT_TRUE(ctx.io.open(ctx.units.report, path("job.fit"), FileStatus::Replace));
        EXPECT_TRUE(ctx.io.open(ctx.units.warn, path("warnings.txt"), FileStatus::Replace));
    }
    ~SetupRun()
    {
        ctx.io.closeall();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::string file(const std::string& name)
    {
        for (int unit : {ctx.units.report, ctx.units.warn, ctx.units.cordrel, ctx.units.cordabs})
            if (ctx.io.isopen(unit)) ctx.io.flush(unit);
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string report() { return file("job.fit"); }
    std::string warnings() { return file("warnings.txt"); }

    // Runs f and returns the exit status of the stop it ends with, or -1 when it returns.
    int stopcode(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const RunStop& s) {
            return s.code;
        }
        return -1;
    }

    // A surface slot; returns its number.
    int addslot(int sid, int geomtype, double roc = 0.0, double conic = 0.0, int vcid = 0)
    {
        int s = ++ctx.cardcounts.nslot;
        auto ss = static_cast<std::size_t>(s);
        ctx.surftab.id[ss] = sid;
        ctx.surftab.seltype[ss] = 1;
        ctx.surftab.vcid[ss] = vcid;
        ctx.surftab.fcid[ss] = vcid;
        ctx.surftab.geomtype[ss] = geomtype;
        ctx.surftab.roc[ss] = roc;
        ctx.surftab.conic[ss] = conic;
        ctx.surftab.geomprm[ss][1] = roc;
        ctx.surftab.geomprm[ss][2] = conic;
        ctx.surftab.pretol[ss] = static_cast<double>(0.001f);
        ctx.fitopts.fittype[ss] = 10;
        return s;
    }

    // A node entry of `owner` at (x, y, z) of its VCID; the fit frame is taken equal to the
    // vertex frame (as the model reader leaves it for a slot without offsets).
    void addnode(int owner, int gid, double x, double y, double z, double areawt = 1.0, double rbwt = 1.0)
    {
        NodeRec n;
        n.i = {owner, gid, 0, 0, 0};
        double r = std::hypot(x, y), th = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x) * 57.29577951308232;
        n.x = {x, y, z, r, th, x, y, z, r, th};
        nodes.push_back(n);
        wts.push_back({areawt, rbwt});
    }

    // An element of `owner` over 1-based entry positions.
    void addelem(int owner, int eid, std::initializer_list<int> refs)
    {
        ElemRec e;
        e.at(1) = owner;
        e.at(2) = static_cast<int>(refs.size());
        e.at(3) = eid;
        int j = 1;
        for (int r : refs) e.grid(j++) = r;
        elems.push_back(e);
    }

    // Creates the arrays from the entries added and normalises the two weights over each
    // owner (weights 0 stay 0).
    void finish()
    {
        creategridarrays(g, static_cast<std::int64_t>(nodes.size()), static_cast<std::int64_t>(elems.size()));
        g.ngt = static_cast<std::int64_t>(nodes.size());
        std::map<int, std::array<double, 2>> sums;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            sums[nodes[k].i[0]][0] += wts[k][0];
            sums[nodes[k].i[0]][1] += wts[k][1];
        }
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            g.gridtab[k] = nodes[k].i;
            g.gridxyz[k] = nodes[k].x;
            const auto& s = sums[nodes[k].i[0]];
            g.gridwt[k] = {s[0] > 0 ? wts[k][0] / s[0] : 0.0, s[1] > 0 ? wts[k][1] / s[1] : 0.0, 0.0};
        }
    }

    // Row (0-based) of the entry of `owner` with grid id `gid`.
    std::size_t row(int owner, int gid) const
    {
        for (std::size_t k = 0; k < nodes.size(); ++k)
            if (nodes[k].i[0] == owner && nodes[k].i[1] == gid) return k;
        ADD_FAILURE() << "no entry " << owner << "/" << gid;
        return 0;
    }
};

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Sag of a conic of vertex radius R and conic constant k at radius r.
inline double conicsag(double R, double k, double r)
{
    double c = 1.0 / R;
    return c * r * r / (1.0 + std::sqrt(1.0 - (1.0 + k) * c * c * r * r));
}

}  // namespace marvex::test
