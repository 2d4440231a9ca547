// Rigid-body fit. For each slot and case the normal equations of u ≈ T + R × r are summed
// over the slot's own entries (its contiguous range), reduced to the components the model
// symmetry lets move, and solved with the engine's scaled solver.
//
// The (slot, case) pairs are independent, so their sums are formed on the cores, each in
// node order exactly as on one core; the solves, which may stop the run, follow on the
// calling thread in slot and case order, so the results and the stop that names the first
// singular pair do not depend on the number of threads.
#include "rigidbody/rbfit.hpp"

#include <algorithm>
#include <cmath>

#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "rigidbody/rbflags.hpp"
#include "rigidbody/rbnormal.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// (slot, case) pairs summed in one loop over the cores.
constexpr std::size_t kPairBatch = 4096;

// A slot that takes part in the fit: its entries and the entry (0: none) that stands for
// the whole slot, the first one when the slot has a single entry, else the first whose
// rigid-body weight is 1.
struct FitSlot {
    int s = 0;
    SlotRange sr;
    std::int64_t single = 0;
};

std::vector<FitSlot> fitslots(const GridArrays& g, int nslot)
{
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    std::vector<FitSlot> slots;
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        if (sr.count == 0) continue;
        FitSlot fs{s, sr, 0};
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
            if (sr.count < 2 || g.gridwt[static_cast<std::size_t>(e - 1)][1] == 1.0) {
                fs.single = e;
                break;
            }
        }
        slots.push_back(fs);
    }
    return slots;
}

// The motion of the one entry that stands for its slot, carried to the vertex.
std::array<double, 6> singlemotion(const GridArrays& g, const double* u, std::int64_t e)
{
    const auto ie = static_cast<std::size_t>(e - 1);
    const double x = g.gridxyz[ie][kNodeX], y = g.gridxyz[ie][kNodeY], z = g.gridxyz[ie][kNodeZ];
    std::array<double, 6> out{};
    for (int k = 0; k < 6; ++k) out[static_cast<std::size_t>(k)] = u[k];
    if (std::sqrt(x * x + y * y + z * z) > 1e-6) {
        out[0] = u[0] - z * u[4] + y * u[5];
        out[1] = u[1] + z * u[3] - x * u[5];
        out[2] = u[2] - y * u[3] + x * u[4];
    }
    return out;
}

RbNormal slotsums(const GridArrays& g, const ResultsArray& ra, bool actuator, std::int64_t c, const SlotRange& sr)
{
    RbNormal ne;
    for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
        const auto ie = static_cast<std::size_t>(e - 1);
        const double* u = sixvalues(ra, actuator, c, e);
        rbnormaladd(ne, g.gridwt[ie][1], g.gridxyz[ie][kNodeX], g.gridxyz[ie][kNodeY], g.gridxyz[ie][kNodeZ], u);
    }
    return ne;
}

}  // namespace

void rbfit(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, std::int64_t natread,
           RbRes& rb)
{
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone) {
        const char* line = mode == RbMode::Actuator    ? "  Begin Rigid Body calc on Actuators"
                           : mode == RbMode::Corrected ? "  Begin Rigid Body calc on Corrected"
                                                       : "  Begin Rigid Body calc on Disturbance";
        ctx.io.writelist(ctx.units.screen, {line});
    }
    const bool actuator = mode == RbMode::Actuator;
    RbSet& set = actuator ? rb.act : rb.dist;
    std::int64_t setcases = actuator ? ra.nat : ra.ndt;
    set.create(nslot, setcases);
    const std::int64_t ncase = actuator ? std::min(natread, ra.nat) : ra.ndt;
    if (ncase <= 0) return;
    const std::array<int, 6> flags =
        rbflags(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ctx.runcontrol.axisym);

    const std::vector<FitSlot> slots = fitslots(g, nslot);
    // The capacity check of the last position each pair reads, before any pair is summed.
    const RowGroup grp = actuator ? RowGroup::Act : RowGroup::DistFirst;
    for (const FitSlot& fs : slots)
        for (std::int64_t c = 1; c <= ncase; ++c) ra.row(ctx, grp, c, fs.sr.first + fs.sr.count - 1, 6);

    // The pairs in slot-major order, a batch at a time so that the sums held at once stay
    // small whatever the numbers of slots and cases.
    const auto nc = static_cast<std::size_t>(ncase);
    const std::size_t npair = slots.size() * nc;
    std::vector<RbNormal> sums(std::min(npair, kPairBatch));
    for (std::size_t p0 = 0; p0 < npair; p0 += kPairBatch) {
        const std::size_t p1 = std::min(npair, p0 + kPairBatch);
        foreachblock(p1 - p0, [&](std::size_t b) {
            const FitSlot& fs = slots[(p0 + b) / nc];
            const auto c = static_cast<std::int64_t>((p0 + b) % nc) + 1;
            if (fs.single > 0) set.at(fs.s, c) = singlemotion(g, sixvalues(ra, actuator, c, fs.single), fs.single);
            else sums[b] = slotsums(g, ra, actuator, c, fs.sr);
        });
        for (std::size_t p = p0; p < p1; ++p) {
            const FitSlot& fs = slots[p / nc];
            const auto c = static_cast<std::int64_t>(p % nc) + 1;
            if (fs.single == 0) rbnormalsolve(ctx, sums[p - p0], flags, fs.s, c, set.at(fs.s, c));
        }
    }
}

}  // namespace marvex
