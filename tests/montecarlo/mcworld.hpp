// Test support for the Monte Carlo analysis: a run in memory with one or more surface
// slots of hand-placed nodes, disturbance cases whose translations and rigid-body motions
// the test sets, the MCVAR and MONTE records, and the analysis run with a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "montecarlo/montecarlo.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

struct McNode {
    int slot = 1;
    double x = 0.0, y = 0.0, w = 1.0;
    double nx = 0.0, ny = 0.0, nz = 1.0;
};

struct McWorld : DriverRun {
    std::vector<McNode> nodes;

    // Slots 1..nslot with the nodes given (in slot order), and ndt disturbance cases with
    // (subcase, source type) each; the results array and rigid-body sets are zero.
    void build(int nslot, const std::vector<McNode>& n, const std::vector<std::pair<int, int>>& cases)
    {
        nodes = n;
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.cardcounts.nslot = nslot;
        ctx.cardcounts.nsurf = nslot;
        for (int s = 1; s <= nslot; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = 100 + s;
        GridArrays& g = ds.grids;
        creategridarrays(g, static_cast<std::int64_t>(n.size()), 0);
        g.ngt = static_cast<std::int64_t>(n.size());
        for (std::size_t e = 0; e < n.size(); ++e) {
            g.gridtab[e] = {n[e].slot, static_cast<std::int32_t>(e + 1), 0, 0, 0};
            const double r = std::hypot(n[e].x, n[e].y);
            g.gridxyz[e] = {n[e].x, n[e].y, 0.0, r, std::atan2(n[e].y, n[e].x) * 57.29577951308232, n[e].x, n[e].y, 0.0, r, 0.0};
            g.gridwt[e] = {n[e].w, 1.0, 0.0};
            g.gridnorm[e] = {n[e].nx, n[e].ny, n[e].nz};
        }
        for (const auto& [sub, src] : cases) {
            CaseRow row;
            row.subcase = sub;
            row.step = 1;
            row.srctype = src;
            ds.cases.tab.dist.push_back(row);
        }
        std::array<bool, kRecordValues> planes{};
        for (int p = 0; p < 12; ++p) planes[static_cast<std::size_t>(p)] = true;
        createresults(ctx, ds.cases.results, g.ngt, static_cast<std::int64_t>(cases.size()), 0, planes, 0);
        ds.rbres.dist.create(nslot, static_cast<std::int64_t>(cases.size()));
        ds.rbres.act.create(nslot, 1);
    }
    // Translation of node e (0-based) in case c (1-based).
    void setu(std::int64_t c, std::int64_t e, double ux, double uy, double uz)
    {
        ResultsArray& ra = ds.cases.results;
        const std::int64_t row = ra.row(ctx, RowGroup::DistFirst, c, e + 1, 0);
        ra.at(row + 1) = ux;
        ra.at(row + 2) = uy;
        ra.at(row + 3) = uz;
    }
    void var(int id, double nom, double varval, McDist dist, double unc, int lid, McCaseType kind = McCaseType::Fea,
             McVarRef kind2 = McVarRef::Diff)
    {
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.mcvar);
        McVar& v = ctx.mcvar;
        v.id[e] = id;
        v.name.set(e, "V" + std::to_string(id));
        v.nomval[e] = nom;
        v.varval[e] = varval;
        v.dist[e] = dist;
        v.uncert[e] = unc;
        v.caseid[e] = lid;
        v.kind[e] = kind;
        v.kind2[e] = kind2;
    }
    void monte(std::int64_t trials)
    {
        ctx.mcprm.on = 1;
        ctx.mcprm.ntrials = static_cast<int>(trials);
        ctx.mcprm.nomkind = McCaseType::Fea;
        ctx.mcprm.writecump = 1;
        ctx.mcprm.cumpsteps = 20;
    }
    void run(std::uint64_t seed = 12345)
    {
        McInput in;
        in.data.grids = &ds.grids;
        in.data.results = &ds.cases.results;
        in.data.rbres = &ds.rbres;
        in.data.lostab = &ds.lostab;
        in.cases = &ds.cases.tab;
        in.seed = seed;
        montecarlo(ctx, in);
    }
    std::string file(const std::string& suffix) const { return dir.file("job" + suffix); }
    std::vector<std::string> csv(const std::string& suffix) const { return lines(file(suffix)); }
};

// The comma-separated fields of a line, blanks trimmed.
inline std::vector<std::string> mcfields(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t a = 0;
    for (;;) {
        const std::size_t b = line.find(',', a);
        std::string f = line.substr(a, b == std::string::npos ? std::string::npos : b - a);
        const std::size_t i = f.find_first_not_of(' '), j = f.find_last_not_of(' ');
        out.push_back(i == std::string::npos ? "" : f.substr(i, j - i + 1));
        if (b == std::string::npos) return out;
        a = b + 1;
    }
}

inline double mcnum(const std::string& s)
{
    return std::stod(s);
}

}  // namespace marvex::testing
