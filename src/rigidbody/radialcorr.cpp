// Radial-growth correction over each slot's contiguous entries. The shape is evaluated once
// per entry and case at the node's position in the slot's vertex frame.
#include "rigidbody/radialcorr.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/slotshape.hpp"
#include "rigidbody/fitdirection.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/slotranges.hpp"
#include "shapes/gsurf.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

[[noreturn]] void radialcorr_missstop(RunContext& ctx, int sid, int gid, double x, double y)
{
    const int rep = ctx.units.report;
    warnbeforestop(ctx);
    if (ctx.reportopen()) {
        ctx.io.write(rep, "(/,2X,'FATAL ERROR: node does NOT fit on surface')", {});
        ctx.io.write(rep, "(2X,'Sid=',I8,'Gid=',I8,' x=',1PE13.5,' y=',1PE13.5)", {sid, gid, x, y});
        ctx.io.write(rep, "(2X,'check surface geometry specification')", {});
    }
    stoprun(ctx, {"  FATAL ERROR: node does NOT fit on surface",
                  "  Sid=" + std::to_string(sid) + " Gid=" + std::to_string(gid)},
            StopTo::Screen);
}

}  // namespace

void radialcorr(RunContext& ctx, RadcorStage stage, int nslot, const GridArrays& g, ResultsArray& ra, std::int64_t natread,
                const RbRes& rb, const std::vector<std::array<double, 3>>& fitaxes)
{
    const bool actuator = onactuators(stage);
    if (ctx.outopts.diagprt > kDiagNone)
        ctx.io.writelist(ctx.units.screen,
                         {actuator ? "  Correct Act for Radial growth" : "  Correct Disp for Radial growth"});
    const bool lessrb = beforesubtraction(stage);
    const RbSet& set = actuator ? rb.act : rb.dist;
    const std::int64_t ncase = actuator ? std::min(natread, ra.nat) : ra.ndt;
    const int p8 = planeplace(ra, 8), p9 = planeplace(ra, 9);
    const DispComp dispcomp = ctx.runcontrol.dispcomp;
    std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int type = ctx.surftab.geomtype[ss];
        const SlotRange sr = ranges[ss];
        if (type == polytype::FLAT || sr.count < 2) continue;
        const SurfShape shape = slotshape(ctx, s);
        const std::array<double, 3> axis = slotfitaxis(fitaxes, s);
        const int sid = ctx.surftab.id[ss];
        for (std::int64_t c = 1; c <= ncase; ++c) {
            ra.row(ctx, actuator ? RowGroup::Act : RowGroup::DistSecond, c, sr.first + sr.count - 1, actuator ? 6 : 3);
            const bool have = lessrb && s <= set.nslot && c <= set.ncase;
            const std::array<double, 6> m = have ? set.at(s, c) : std::array<double, 6>{};
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                if (!(g.gridwt[ie][0] > 0.0)) continue;
                double* u = sixvalues(ra, actuator, c, e);
                const double x = g.gridxyz[ie][kNodeX], y = g.gridxyz[ie][kNodeY], z = g.gridxyz[ie][kNodeZ];
                const double thdeg = g.gridxyz[ie][kNodeTheta], th = thdeg * kDegToRad;
                double p[3] = {u[0], u[1], u[2]};
                if (lessrb) {
                    p[0] = u[0] - m[0] - m[4] * z + m[5] * y;
                    p[1] = u[1] - m[1] - m[5] * x + m[3] * z;
                    p[2] = u[2] - m[2] - m[3] * y + m[4] * x;
                }
                ShapeDerivs d;
                const bool radial = isgrazing(type);
                const double ex = radial ? z : x, ey = radial ? thdeg : y;
                if (gsurf(shape, ex, ey, d) != ShapeMiss::Valid) radialcorr_missstop(ctx, sid, g.gridtab[ie][1], ex, ey);
                double dz = 0.0, a = 0.0;
                if (!radial) {
                    if (type == polytype::FEA) {
                        const auto& n = g.gridnorm[ie];
                        d.zx = n[2] != 0.0 ? -n[0] / n[2] : 0.0;
                        d.zy = n[2] != 0.0 ? -n[1] / n[2] : 0.0;
                    }
                    dz = d.zx * p[0] + d.zy * p[1];
                    u[0] -= p[0];
                    u[1] -= p[1];
                    u[2] -= dz;
                    u[3] -= d.zxy * p[0] + d.zyy * p[1];
                    u[4] += d.zxx * p[0] + d.zxy * p[1];
                } else {
                    // The profile's radial slope and curvature along the axis.
                    a = d.zx * p[2];
                    const double b = d.zxx * p[2];
                    u[0] -= a * std::cos(th);
                    u[1] -= a * std::sin(th);
                    u[2] -= p[2];
                    u[3] += b * std::sin(th);
                    u[4] -= b * std::cos(th);
                }
                if (actuator) continue;
                if (stage == RadcorStage::DistBefore) u[p8] = radial ? -u[0] * std::cos(th) - u[1] * std::sin(th) : u[2];
                else u[p8] += radial ? a : -dz;
                std::array<double, 3> dir{};
                if (fitdirection(dispcomp, type, g.gridnorm[ie], thdeg, axis, dir))
                    u[p9] = dir[0] * u[0] + dir[1] * u[1] + dir[2] * u[2];
            }
        }
    }
}

}  // namespace marvex
