// Actuator influence RMS over each surface slot's contiguous entries.
#include "rigidbody/rbsubrow.hpp"

#include <cmath>

#include "run/runcontext.hpp"
#include "rigidbody/fitdirection.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

std::vector<double> rbsubrow(RunContext& ctx, int /*selector*/, int nsurf, const GridArrays& g, ResultsArray& ra,
                             const std::vector<std::array<double, 3>>& fitaxes)
{
    const std::int64_t nat = ra.nat;
    std::vector<double> tab(static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(nat), 0.0);
    const std::vector<SlotRange> ranges = slotranges(g, nsurf);
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ranges[ss];
        if (sr.count == 0) continue;
        const std::array<double, 3> axis = slotfitaxis(fitaxes, s);
        const int type = ctx.surftab.geomtype[ss];
        for (std::int64_t c = 1; c <= nat; ++c) {
            ra.row(ctx, RowGroup::Act, c, sr.first + sr.count - 1, 6);
            double sum = 0.0, single = 0.0;
            bool one = false;
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const double w = g.gridwt[ie][0];
                if (!(w > 0.0)) continue;
                const double* u = sixvalues(ra, true, c, e);
                const std::array<double, 3> d =
                    statsdirection(ctx.runcontrol.dispcomp, type, g.gridnorm[ie], g.gridxyz[ie][kNodeTheta], axis);
                const double h = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
                if (sr.count < 2 || w == 1.0) {
                    single = h;
                    one = true;
                    break;
                }
                sum += w * h * h;
            }
            tab[(ss - 1) * static_cast<std::size_t>(nat) + static_cast<std::size_t>(c - 1)] = one ? single : std::sqrt(sum);
        }
    }
    return tab;
}

}  // namespace marvex
