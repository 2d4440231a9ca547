// Surface statistics over one slot's contiguous entries.
#include "rigidbody/surfstats.hpp"

#include <algorithm>
#include <cmath>

#include "run/runcontext.hpp"
#include "rigidbody/fitdirection.hpp"
#include "fitviews/normframe.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The removal of the statistics' selector 2: piston and the two tilts.
void removepistontilt(const std::array<double, 6>& m, double x, double y, double z, double* u)
{
    u[2] = u[2] - m[2] - m[3] * y + m[4] * x;
    u[0] -= m[4] * z;
    u[1] += m[3] * z;
    u[3] -= m[3];
    u[4] -= m[4];
}

}  // namespace

SurfStatsRec surfstats(const RunContext& ctx, const SurfStatsCall& call, const GridArrays& g,
                       const std::vector<SlotRange>& ranges,
                       const ResultsArray& ra, const RbRes& rb, const std::vector<std::array<double, 3>>& fitaxes)
{
    const int s = call.slot;
    const auto ss = static_cast<std::size_t>(s);
    const SlotRange sr = ss < ranges.size() ? ranges[ss] : SlotRange{};
    const double slpwt = ctx.fitopts.slpwt[ss];
    const double area = g.slotwt[ss][0];
    const int geomtype = ctx.surftab.geomtype[ss];
    const int dispcomp = ctx.runcontrol.dispcomp;
    const std::array<double, 3> axis = slotfitaxis(fitaxes, s);
    const int pf = planeplace(ra, call.fitsel == 2 ? 14 : 9);

    double fmax = -1e20, fmin = 1e20, tmax = -1e20, tmin = 1e20, s1max = -1e20, s1min = 1e20, s2max = -1e20,
           s2min = 1e20;
    double sf = 0, sff = 0, stt = 0, s11 = 0, s22 = 0;
    bool single = false;
    SurfStatsRec r{};
    for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
        const auto ie = static_cast<std::size_t>(e - 1);
        const double w = g.gridwt[ie][0];
        if (!(w > 0.0)) continue;
        const double* rec = sixvalues(ra, false, call.lc, e);
        double u[6];
        for (int k = 0; k < 6; ++k) u[k] = rec[k];
        const double x = g.gridxyz[ie][0], y = g.gridxyz[ie][1], z = g.gridxyz[ie][2];
        double f = 0.0;
        if (call.source == 2) {
            // The rigid-body table is read only when a removal asks for it: a run that
            // removes nothing may not have one yet.
            if (call.rbsel >= 2 && call.rbsel <= 4) {
                const std::array<double, 6>& m = rb.dist.at(s, call.lc);
                if (call.rbsel == 2) removepistontilt(m, x, y, z, u);
                else if (call.rbsel == 3) rbsubrow6(1, m, x, y, z, u);
                else rbsubrow6(0, m, x, y, z, u);
            }
            const std::array<double, 3> d = statsdirection(dispcomp, geomtype, g.gridnorm[ie], g.gridxyz[ie][4], axis);
            f = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        } else {
            f = pf >= 0 ? rec[pf] : 0.0;
        }
        const std::array<double, 3> om = normframe(g.gridnorm[ie], g.gridxyz[ie][4] * kDegToRad, {u[3], u[4], u[5]});
        const double s1 = -std::tan(om[1]);
        const double s2 = std::tan(om[0]);
        const double t = std::sqrt(om[0] * om[0] + om[1] * om[1]);
        if (sr.count < 2 || w == 1.0) {
            r = {f, 0.0, f, f, f, t, 0.0, s1, 0.0, s2, 0.0, 0.0};
            single = true;
            break;
        }
        sf += w * f;
        sff += w * f * f;
        stt += w * t * t;
        s11 += w * s1 * s1;
        s22 += w * s2 * s2;
        fmax = std::max(fmax, f);
        fmin = std::min(fmin, f);
        tmax = std::max(tmax, t);
        tmin = std::min(tmin, t);
        s1max = std::max(s1max, s1);
        s1min = std::min(s1min, s1);
        s2max = std::max(s2max, s2);
        s2min = std::min(s2min, s2);
    }
    if (!single) {
        auto peak = [](double lo, double hi) { return std::max(std::fabs(lo), std::fabs(hi)); };
        r = {std::sqrt(sff), fmax - fmin, fmax, fmin, sf, std::sqrt(stt), peak(tmin, tmax), std::sqrt(s11),
             peak(s1min, s1max), std::sqrt(s22), peak(s2min, s2max), 0.0};
    }
    const auto n = static_cast<double>(sr.count);
    r[11] = slpwt > 0.0 && sr.count > 1 && area > 0.0 ? (1.0 - slpwt) * r[0] + slpwt * r[5] * std::sqrt(area / n) : r[0];
    return r;
}

}  // namespace marvex
