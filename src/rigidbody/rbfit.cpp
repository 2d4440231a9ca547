// Rigid-body fit. For each slot and case the normal equations of u ≈ T + R × r are summed
// over the slot's own entries (its contiguous range), reduced to the components the model
// symmetry lets move, and solved with the engine's scaled solver.
#include "rigidbody/rbfit.hpp"

#include <algorithm>
#include <cmath>

#include "run/runcontext.hpp"
#include "rigidbody/rbflags.hpp"
#include "rigidbody/rbnormal.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

void rbfit(RunContext& ctx, int mode, int nslot, const GridArrays& g, ResultsArray& ra, std::int64_t natread,
           RbRes& rb)
{
    const int diag = ctx.outopts.diagprt;
    if (diag > 0) {
        const char* line = mode == 3   ? "  Begin Rigid Body calc on Actuators"
                           : mode == 2 ? "  Begin Rigid Body calc on Corrected"
                                       : "  Begin Rigid Body calc on Disturbance";
        ctx.io.writelist(ctx.units.screen, {line});
    }
    const bool actuator = mode == 3;
    RbSet& set = actuator ? rb.act : rb.dist;
    std::int64_t setcases = actuator ? ra.nat : ra.ndt;
    set.create(nslot, setcases);
    const std::int64_t ncase = actuator ? std::min(natread, ra.nat) : ra.ndt;
    const std::array<int, 6> flags =
        rbflags(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ctx.runcontrol.axisym);

    std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        if (sr.count == 0) continue;
        for (std::int64_t c = 1; c <= ncase; ++c) {
            // The capacity check of the last position this case reads.
            ra.row(ctx, actuator ? 3 : 1, c, sr.first + sr.count - 1, 6);
            RbNormal ne;
            bool single = false;
            std::array<double, 6>& out = set.at(s, c);
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const double* u = sixvalues(ra, actuator, c, e);
                const double x = g.gridxyz[ie][0], y = g.gridxyz[ie][1], z = g.gridxyz[ie][2];
                const double w = g.gridwt[ie][1];
                if (sr.count < 2 || w == 1.0) {
                    // One node stands for the slot: its motion, carried to the vertex.
                    for (int k = 0; k < 6; ++k) out[static_cast<std::size_t>(k)] = u[k];
                    if (std::sqrt(x * x + y * y + z * z) > 1e-6) {
                        out[0] = u[0] - z * u[4] + y * u[5];
                        out[1] = u[1] + z * u[3] - x * u[5];
                        out[2] = u[2] - y * u[3] + x * u[4];
                    }
                    single = true;
                    break;
                }
                rbnormaladd(ne, w, x, y, z, u);
            }
            if (single) continue;
            rbnormalsolve(ctx, ne, flags, s, c, out);
        }
    }
}

}  // namespace marvex
