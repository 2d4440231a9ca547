// Rigid-body fit. For each slot and case the normal equations of u ≈ T + R × r are summed
// over the slot's own entries (its contiguous range), reduced to the components the model
// symmetry lets move, and solved with the engine's scaled solver.
#include "rigidbody/rbfit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/linsolve.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "rigidbody/rbflags.hpp"
#include "rigidbody/resultsview.hpp"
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
            double n[36] = {};
            double b[6] = {};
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
                // Column-major 6x6: n[i + 6j].
                n[0] += w;
                n[7] += w;
                n[14] += w;
                n[4 * 6 + 0] += w * z;
                n[5 * 6 + 0] += -w * y;
                n[3 * 6 + 1] += -w * z;
                n[5 * 6 + 1] += w * x;
                n[3 * 6 + 2] += w * y;
                n[4 * 6 + 2] += -w * x;
                n[3 * 6 + 3] += w * (y * y + z * z);
                n[4 * 6 + 4] += w * (x * x + z * z);
                n[5 * 6 + 5] += w * (x * x + y * y);
                n[4 * 6 + 3] += -w * x * y;
                n[5 * 6 + 3] += -w * x * z;
                n[5 * 6 + 4] += -w * y * z;
                b[0] += w * u[0];
                b[1] += w * u[1];
                b[2] += w * u[2];
                b[3] += w * (y * u[2] - z * u[1]);
                b[4] += w * (z * u[0] - x * u[2]);
                b[5] += w * (x * u[1] - y * u[0]);
            }
            if (single) continue;
            for (int j = 0; j < 6; ++j)
                for (int i = j + 1; i < 6; ++i) n[i + 6 * j] = n[j + 6 * i];

            // The reduced system of the solved components, leading dimension 6.
            int idx[6];
            int order = 0;
            for (int k = 0; k < 6; ++k)
                if (flags[static_cast<std::size_t>(k)] == 1) idx[order++] = k;
            double a[36] = {};
            double rhs[6] = {};
            for (int j = 0; j < order; ++j) {
                rhs[j] = b[idx[j]];
                for (int i = 0; i < order; ++i) a[i + 6 * j] = n[idx[i] + 6 * idx[j]];
            }
            int ierr = 0;
            int indx[6];
            double vv[6];
            solvescaled(a, order, 6, rhs, 1, 6, ierr, indx, vv);
            if (ierr > 0) {
                std::string where = "   Surface ID=" + std::to_string(ctx.surftab.id[static_cast<std::size_t>(s)]) +
                                    "  Slot=" + std::to_string(s) + "  Case=" + std::to_string(c);
                stoprun(ctx, {"   **Error: Tilt calculation singular=> NO soln", where}, StopTo::Screen);
            }
            int next = 0;
            for (int k = 0; k < 6; ++k)
                out[static_cast<std::size_t>(k)] = flags[static_cast<std::size_t>(k)] == 1 ? rhs[next++] : 0.0;
        }
    }
}

}  // namespace marvex
