// The stop of a lens with no usable path (see nousablepath.hpp).
#include "solids/nousablepath.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "deck/selectiontext.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Ends the run with one message that names the lens, its LENS card, both surfaces, the kept
// element count and the selection cards; it never returns.
[[noreturn]] void nousablepath_stop(RunContext& ctx, int lens)
{
    const auto sl = static_cast<std::size_t>(lens);
    const int nslot = ctx.cardcounts.nslot;
    // A slot outside 1..nslot prints as SID 0 instead of indexing the surface table out of range.
    auto sidof = [&](int slot) { return slot >= 1 && slot <= nslot ? ctx.surftab.id[static_cast<std::size_t>(slot)] : 0; };
    // A lens number past the end of the per-lens counts reports 0 elements.
    const int kept = sl < ctx.model.elmcnt.perlens.size() ? ctx.model.elmcnt.perlens[sl] : 0;
    stoprun(ctx, {" **Error: NO usable path through lens LenID=" + fmt_i(ctx.lenstab.id[sl], 0) +
                      ": all its paths failed",
                  "   " + cardat(ctx, ctx.cardcounts.lens, lens, "LENS") + ": entrance SID=" +
                      fmt_i(sidof(ctx.lenstab.sid1[sl]), 0) + ", exit SID=" + fmt_i(sidof(ctx.lenstab.sid2[sl]), 0) +
                      ", " + fmt_i(kept, 0) + (kept == 1 ? " element" : " elements") + " kept",
                  "   " + lensselection(ctx, lens),
                  "   PARAM OMITPTH YES passes over failed paths only where others remain"});
}

}  // namespace

void nousablepath(RunContext& ctx, const GridArrays& weights, const std::vector<int>& failedlenses,
                  const std::vector<std::vector<std::size_t>>& lensentries)
{
    // The two lists run in parallel, entry i of each for one lens. A lens whose entry list is
    // empty counts as having no usable path.
    for (std::size_t i = 0; i < failedlenses.size() && i < lensentries.size(); ++i) {
        bool usable = false;
        for (std::size_t r : lensentries[i])
            if (r < weights.gridwt.size() && weights.gridwt[r][0] > 0.0) usable = true;
        // Since the call does not return, only the first such lens is reported.
        if (!usable) nousablepath_stop(ctx, failedlenses[i]);
    }
}

}  // namespace marvex
