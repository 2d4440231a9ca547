// Test support for the nodal result files: a run named run1 working in a temporary folder,
// with three surface slots and seven disturbance cases filled by hand.
//
// Slot 1 (SID 11): entries 1..4, grids 101..104, weights 0.25 except entry 4 (weight 0).
// Slot 2 (SID 22): entries 5 and 6, grids 205, 206, not fitted (fit flag 0).
// Slot 3 (SID 33): entries 7..9, grids 307..309, a surface sharing grids with another.
// Geometric error of entry e: e/1000. Value p of entry e in case c: p + e/100 + c/1000,
// in every plane the results array holds. Case c: subcase 100 + c, step c, FEA source,
// input scale 1.5. Wavelength 0.5, post-processor PATRAN unless a test changes it.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "cases/resultsarray.hpp"
#include "driver/nodaloutput.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

struct NodalFix : DriverRun {
    static constexpr std::int64_t kCases = 7;
    std::filesystem::path home;

    explicit NodalFix(SolType sol = SolType::Fit, bool allplanes = false)
    {
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        ctx.jobname = padto("run1", kFileLen);
        ctx.runcontrol.soltype = sol;
        ctx.runcontrol.radcor = 0;
        ctx.runcontrol.feapost = FeaPost::Patran;
        ctx.solreals.wavelength = 0.5;
        ctx.outopts.nod = 1;

        GridArrays& g = ds.grids;
        creategridarrays(g, 9, 1);
        auto add = [&](std::size_t e, int slot, int gid, double w) {
            g.gridtab[e] = {slot, gid, 0, 0, 0};
            g.gridwt[e] = {w, w, static_cast<double>(e + 1) / 1000.0};
        };
        for (std::size_t e = 0; e < 4; ++e) add(e, 1, 101 + static_cast<int>(e), e == 3 ? 0.0 : 0.25);
        add(4, 2, 205, 0.5), add(5, 2, 206, 0.5);
        for (std::size_t e = 6; e < 9; ++e) add(e, 3, 301 + static_cast<int>(e), 1.0 / 3.0);
        g.ngt = 9;

        ctx.cardcounts.nslot = 3;
        for (int s = 1; s <= 3; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = 11 * s;
        ctx.surftab.fitflag[1] = 1, ctx.surftab.fitflag[2] = 0, ctx.surftab.fitflag[3] = 1;
        NodeCounts& nc = ctx.model.nodcnt;
        nc.perslot[1] = 4, nc.perslot[2] = 2, nc.perslot[3] = 3;
        nc.sharedflag[3] = 1;
        nc.shared = 1;

        CaseTab& tab = ds.cases.tab;
        tab.dist.resize(kCases);
        for (std::int64_t c = 1; c <= kCases; ++c) {
            CaseRow& row = tab.row(static_cast<int>(c));
            row.subcase = static_cast<int>(100 + c), row.step = static_cast<int>(c), row.srctype = 1, row.scaleinp = 1.5;
        }
        std::array<bool, kRecordValues> planes = resultplanes(ctx);
        if (allplanes) planes.fill(true);
        ResultsArray& ra = ds.cases.results;
        createresults(ctx, ra, g.ngt, kCases, 0, planes, 0);
        for (std::int64_t c = 1; c <= kCases; ++c)
            for (std::int64_t e = 1; e <= g.ngt; ++e)
                for (int p = 1; p <= kRecordValues; ++p) {
                    const std::int64_t pos = ra.row(ctx, RowGroup::DistFirst, c, e, p);
                    if (ra.held(pos)) ra.at(pos) = stored(p, e, c);
                }
    }
    ~NodalFix() { std::filesystem::current_path(home); }
    NodalFix(const NodalFix&) = delete;
    NodalFix& operator=(const NodalFix&) = delete;

    static double stored(int p, std::int64_t e, std::int64_t c) { return p + e / 100.0 + c / 1000.0; }

    // Value p as the run holds it (0 for a plane it does not hold).
    double held(int p, std::int64_t e, std::int64_t c)
    {
        return ds.cases.results.get(ds.cases.results.row(ctx, RowGroup::DistFirst, c, e, p));
    }

    NodalTables tables(int wvl = 0) { return nodaltables(ctx, ds, wvl); }

    std::vector<std::string> file(const std::string& name) { return lines((dir.path / name).string()); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path / name); }
    std::vector<std::string> warnings()
    {
        std::vector<std::string> out;
        ctx.io.rewind(ctx.units.warn);
        std::string line;
        while (ctx.io.read(ctx.units.warn, line)) out.push_back(line);
        return out;
    }
};

// The numbers of a line, fields separated by blanks or commas.
inline std::vector<double> numbersof(const std::string& line)
{
    std::vector<double> out;
    std::string field;
    auto flush = [&]() {
        if (!field.empty()) out.push_back(std::strtod(field.c_str(), nullptr));
        field.clear();
    };
    for (char ch : line) {
        if (ch == ' ' || ch == ',') flush();
        else field += ch;
    }
    flush();
    return out;
}

// The comma-separated fields of a DNSOL line, each without its blanks.
inline std::vector<std::string> dnsolfields(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char ch : line) {
        if (ch == ',') out.emplace_back();
        else if (ch != ' ') out.back() += ch;
    }
    return out;
}

}  // namespace marvex::testing
