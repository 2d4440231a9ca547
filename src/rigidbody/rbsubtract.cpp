// Rigid-body subtraction over each slot's contiguous entries, in blocks of entries on the
// cores.
#include "rigidbody/rbsubtract.hpp"

#include "common/parallel.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "rigidbody/fitdirection.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

std::array<double, 3> slotfitaxis(const std::vector<std::array<double, 3>>& fitaxes, int slot)
{
    if (static_cast<std::size_t>(slot) < fitaxes.size()) return fitaxes[static_cast<std::size_t>(slot)];
    return {0.0, 0.0, 1.0};
}

void rbsubrow6(int opt, const std::array<double, 6>& m, double x, double y, double z, double* u)
{
    const double tx = m[0], ty = m[1], tz = m[2], rx = m[3], ry = m[4], rz = m[5];
    if (opt == kRbsubDec) {
        u[0] = u[0] - tx + rz * y;
        u[1] = u[1] - ty - rz * x;
        u[5] -= rz;
    } else if (opt == kRbsubAll) {
        u[0] = u[0] - tx - ry * z + rz * y;
        u[1] = u[1] - ty - rz * x + rx * z;
        u[2] = u[2] - tz - rx * y + ry * x;
        u[3] -= rx;
        u[4] -= ry;
        u[5] -= rz;
    }
}

namespace {

// The fit direction of each entry of [first, first + n), or none when the slot's shape has
// no fit value.
void blockdirections(const RunContext& ctx, int geomtype, const GridArrays& g, const std::array<double, 3>& axis,
                     std::int64_t first, std::size_t n, std::vector<std::array<double, 3>>& dirs)
{
    dirs.assign(n, std::array<double, 3>{});
    for (std::size_t i = 0; i < n; ++i) {
        const auto ie = static_cast<std::size_t>(first - 1) + i;
        fitdirection(ctx.runcontrol.dispcomp, geomtype, g.gridnorm[ie], g.gridxyz[ie][kNodeTheta], axis, dirs[i]);
    }
}

}  // namespace

void rbsubtract(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, const RbRes& rb,
                const std::vector<std::array<double, 3>>& fitaxes)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Subtract Rigid Body Motion"});
    const bool actuator = mode == RbMode::Actuator;
    const RbSet& set = actuator ? rb.act : rb.dist;
    const std::int64_t ncase = actuator ? ra.nat : ra.ndt;
    const int p9 = planeplace(ra, 9);
    std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int opt = ctx.fitopts.rbsub[ss];
        const SlotRange sr = ranges[ss];
        if (opt == kRbsubNone || sr.count == 0) continue;
        const int geomtype = ctx.surftab.geomtype[ss];
        const bool fitvalue = !actuator && geomtype < polytype::MAXCODE;
        const std::array<double, 3> axis = slotfitaxis(fitaxes, s);
        const RowGroup grp = actuator ? RowGroup::Act : RowGroup::DistFirst;
        for (std::int64_t c = 1; c <= ncase; ++c) ra.row(ctx, grp, c, sr.first + sr.count - 1, 6);
        // Each entry changes on its own, so the slot's entries are cut into blocks on the
        // cores; the fit directions, the same in every case, are found once per block.
        forrowblocks(static_cast<std::size_t>(sr.count), [&](std::size_t b0, std::size_t b1) {
            const std::int64_t first = sr.first + static_cast<std::int64_t>(b0);
            std::vector<std::array<double, 3>> dirs;
            if (fitvalue) blockdirections(ctx, geomtype, g, axis, first, b1 - b0, dirs);
            for (std::int64_t c = 1; c <= ncase; ++c) {
                const std::array<double, 6>& m = set.at(s, c);
                for (std::size_t i = 0; i < b1 - b0; ++i) {
                    const std::int64_t e = first + static_cast<std::int64_t>(i);
                    const auto ie = static_cast<std::size_t>(e - 1);
                    double* u = sixvalues(ra, actuator, c, e);
                    rbsubrow6(opt, m, g.gridxyz[ie][kNodeX], g.gridxyz[ie][kNodeY], g.gridxyz[ie][kNodeZ], u);
                    if (!fitvalue) continue;
                    const std::array<double, 3>& dir = dirs[i];
                    u[p9] = dir[0] * u[0] + dir[1] * u[1] + dir[2] * u[2];
                }
            }
        });
    }
}

}  // namespace marvex
