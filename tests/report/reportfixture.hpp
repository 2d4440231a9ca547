// Test support for the report writers and exports: a run at its defaults (report and
// warnings open in a temporary folder, the job named after a file there) with hand-placed
// node entries, a results array holding every value plane, case rows, and the coordinate
// systems the tests turn values between:
//   7  the vertex frame (VCID): basic axes, origin (10, 0, 0);
//   8  a fit frame: VCID axes, origin at kOffset in VCID;
//   9  the fit frame turned 90 degrees about z (x9 = y7, y9 = -x7), origin at kOffset;
//  20  a cylindrical system on the VCID's axes and origin.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "records/cordtab.hpp"
#include "report/reportfields.hpp"
#include "fitviews/resultsview.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

inline constexpr int kVcid = 7, kFcid = 8, kTurned = 9, kCyl = 20;
inline constexpr std::array<double, 3> kOffset{5.0, -3.0, 2.0};

struct ReportEntry {
    int slot, id;
    double x, y, z;  // in VCID
    double w;        // area weight
    int cd = 0;
};

struct ReportRun : DriverRun {
    GridArrays& g = ds.grids;
    ResultsArray& ra = ds.cases.results;
    CaseTab& tab = ds.cases.tab;
    RunStamp stamp;

    ReportRun()
    {
        resetcord(ctx.cordtab);
        CordEntry v;
        v.id = kVcid;
        v.origin = {10, 0, 0};
        appendcord(ctx.cordtab, v);
        CordEntry f = v;
        f.id = kFcid;
        f.origin = {10 + kOffset[0], kOffset[1], kOffset[2]};
        appendcord(ctx.cordtab, f);
        CordEntry t = f;
        t.id = kTurned;
        t.m = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        appendcord(ctx.cordtab, t);
        CordEntry c = v;
        c.id = kCyl;
        c.type = CordKind::Cyl;
        appendcord(ctx.cordtab, c);
        const RunBanner& b = ds.banner;
        stamp = {b.maker, b.product, b.version, b.date, b.time};
        ctx.unitnames[0] = "mm";
    }

    // Slots 1..nslot in VCID 7 with ids 10 s, then the entries and the results array.
    void build(int nslot, const std::vector<ReportEntry>& entries, std::int64_t ndt)
    {
        ctx.cardcounts.nslot = nslot;
        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            ctx.surftab.id[ss] = 10 * s;
            ctx.surftab.vcid[ss] = kVcid;
            ctx.surftab.fcid[ss] = kVcid;
            ctx.surftab.label.set(ss, "SURF" + std::to_string(s));
        }
        creategridarrays(g, static_cast<std::int64_t>(entries.size()), 1);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const ReportEntry& r = entries[e];
            const double rr = std::hypot(r.x, r.y), th = std::atan2(r.y, r.x) * 57.29577951308232;
            g.gridtab[e] = {r.slot, r.id, 0, r.cd, kVcid};
            g.gridxyz[e] = {r.x, r.y, r.z, rr, th, r.x, r.y, r.z, rr, th};
            g.gridnorm[e] = {0, 0, 1};
            g.gridwt[e] = {r.w, r.w, 0};
        }
        g.ngt = static_cast<std::int64_t>(entries.size());
        std::array<bool, kRecordValues> planes{};
        planes.fill(true);
        createresults(ctx, ra, g.ngt, ndt, 0, planes, 0);
        ctx.casecnt.ndt = static_cast<int>(ndt);
        tab.dist.assign(static_cast<std::size_t>(ndt), CaseRow{});
        for (std::int64_t c = 1; c <= ndt; ++c) {
            CaseRow& row = tab.row(static_cast<int>(c));
            row.subcase = 100 + static_cast<int>(c);
            row.step = static_cast<int>(c);
            row.stepval = 0.5 * static_cast<double>(c);
            row.srctype = 1;
            row.scaleinp = 1.0;
            row.subtitle = padto("SUBTITLE " + std::to_string(c), kCaseTextLen);
            row.label = padto("LABEL " + std::to_string(c), kCaseTextLen);
        }
        ds.rbres.dist.create(nslot, ndt);
        ds.curv.create(nslot, ndt);
    }

    double* six(std::int64_t lc, std::int64_t e) { return sixvalues(ra, false, lc, e); }
    double& plane(std::int64_t lc, std::int64_t e, int p) { return six(lc, e)[planeplace(ra, p)]; }

    // Opens an output file of the job on a channel, as the driver does.
    void openjob(int unit, const std::string& suffix) { ctx.io.open(unit, dir.file("job" + suffix), FileStatus::Unknown); }
    std::vector<std::string> jobfile(int unit, const std::string& suffix)
    {
        if (ctx.io.isopen(unit)) ctx.io.flush(unit);
        return lines(dir.file("job" + suffix));
    }
    std::vector<std::string> jobfile(const std::string& suffix) { return lines(dir.file("job" + suffix)); }
    bool jobexists(const std::string& suffix) const { return std::filesystem::exists(dir.file("job" + suffix)); }
};

// The lines of `all` from the first one equal to `first`, `n` of them (fewer at the end).
inline std::vector<std::string> linesfrom(const std::vector<std::string>& all, const std::string& first, std::size_t n)
{
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k] == first)
            return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(k),
                                            all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), k + n)));
    return {};
}

}  // namespace marvex::testing
