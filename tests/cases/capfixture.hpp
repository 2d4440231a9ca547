// Test support for the readers of vector, polynomial, Zernike-file and hit-map cases: a
// run at its defaults with a spherical cap (radius of curvature 100, conic surface id 10
// in slot 1) of 81 node entries on rings of radius 0..25 around the vertex, positions and
// normals in the basic system (VCID = FCID = 0), equal weights, and the two case scratch
// channels open. Records written by a reader are summed per (case, entry) as the loader
// adds them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

inline constexpr double kCapRoc = 100.0;
inline constexpr int kCapSid = 10;

inline double capsag(double r, double roc = kCapRoc) { return r * r / (roc * (1.0 + std::sqrt(1.0 - r * r / (roc * roc)))); }

struct CapRun : DriverRun {
    CaseTab tab;

    CapRun()
    {
        resetcord(ctx.cordtab);
        ctx.cardcounts.nslot = 1;
        ctx.cardcounts.nsurf = 1;
        ctx.surftab.id[1] = kCapSid;
        ctx.surftab.vcid[1] = 0;
        ctx.surftab.fcid[1] = 0;
        ctx.surftab.matcid[1] = 0;
        ctx.surftab.geomtype[1] = 1;  // conic
        ctx.surftab.geomprm[1][1] = kCapRoc;
        ctx.solreals.wavelength = 1.0;
        ctx.outopts.diagprt = 1;
        capmodel();
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr2, "", FileStatus::Scratch);
        createcasetab(ctx, tab);
    }

    // Rings of 1, 6, 12, 18, 20 and 24 nodes at radii 0, 5, ..., 25; grid ids 1001...
    void capmodel()
    {
        const int counts[] = {1, 6, 12, 18, 20, 24};
        std::vector<std::array<double, 2>> xy;
        for (int ring = 0; ring < 6; ++ring)
            for (int k = 0; k < counts[ring]; ++k) {
                const double r = 5.0 * ring, a = 2.0 * 3.141592653589793 * k / counts[ring] + 0.1 * ring;
                xy.push_back({r * std::cos(a), r * std::sin(a)});
            }
        GridArrays& g = ds.grids;
        creategridarrays(g, static_cast<std::int64_t>(xy.size()), 1);
        g.ngt = static_cast<std::int64_t>(xy.size());
        auto& mx = g.nodemax[1];
        auto& mn = g.nodemin[1];
        mx.fill(-1e20);
        mn.fill(1e20);
        for (std::size_t e = 0; e < xy.size(); ++e) {
            const double x = xy[e][0], y = xy[e][1], r = std::hypot(x, y), z = capsag(r);
            const double th = r > 0 ? std::atan2(y, x) * 57.29577951308232 : 0.0;
            g.gridtab[e] = {1, 1001 + static_cast<int>(e), 0, 0, 0};
            g.gridxyz[e] = {x, y, z, r, th, x, y, z, r, th};
            g.gridnorm[e] = {-x / kCapRoc, -y / kCapRoc, (kCapRoc - z) / kCapRoc};
            g.gridwt[e] = {1.0 / static_cast<double>(xy.size()), 1.0 / static_cast<double>(xy.size()), 0.0};
            for (std::size_t q = 0; q < 10; ++q) {
                mx[q] = std::max(mx[q], g.gridxyz[e][q]);
                mn[q] = std::min(mn[q], g.gridxyz[e][q]);
            }
        }
    }

    const std::array<double, 10>& xyz(std::int64_t entry) const { return ds.grids.gridxyz[static_cast<std::size_t>(entry - 1)]; }

    // The records of a scratch channel summed per (case, entry).
    std::map<std::pair<int, std::int64_t>, std::array<double, 6>> records(int mode = 1)
    {
        const int unit = mode == 1 ? ctx.units.scr1 : ctx.units.scr2;
        ctx.io.rewind(unit);
        std::map<std::pair<int, std::int64_t>, std::array<double, 6>> out;
        CaseRec rec;
        while (getcaserec(ctx, unit, rec)) {
            auto& v = out[{rec.lc, rec.entry}];
            for (std::size_t c = 0; c < 6; ++c) v[c] += rec.v[c];
        }
        return out;
    }
};

using CaseRecs = std::map<std::pair<int, std::int64_t>, std::array<double, 6>>;

// The summed values of (case, entry); zeros when the entry has no record.
inline std::array<double, 6> at(const CaseRecs& recs, int lc, std::int64_t entry)
{
    auto it = recs.find({lc, entry});
    return it == recs.end() ? std::array<double, 6>{} : it->second;
}

}  // namespace marvex::testing
