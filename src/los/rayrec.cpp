// The ray-trace record built from the run's surface table.
#include "los/rayrec.hpp"

#include <algorithm>

#include "run/runcontext.hpp"

namespace marvex {

// Tables have one element more than there are slots, since slots count from 1. Slots that the
// given rmax does not reach keep 0, which the geometry messages then print. The fitted polynomials
// are left for the caller to attach.
RayTrace makeraytrace(const RunContext& ctx, const std::vector<double>& rmax)
{
    RayTrace rt;
    rt.nsurf = std::clamp(ctx.cardcounts.nsurf, 0, static_cast<int>(kMaxSlots));
    const auto n = static_cast<std::size_t>(rt.nsurf) + 1;
    rt.shapes.resize(n);
    for (int k = 1; k <= rt.nsurf; ++k) rt.shapes[static_cast<std::size_t>(k)] = slotshape(ctx, k);
    rt.apertures = aperturetables(ctx);
    rt.rmax.assign(n, 0.0);
    for (std::size_t k = 1; k < n && k < rmax.size(); ++k) rt.rmax[k] = rmax[k];
    rt.drb = DrbTab(rt.nsurf);
    rt.nonconverged.assign(n, 0);
    return rt;
}

}  // namespace marvex
