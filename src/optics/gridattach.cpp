// Whether the optics program files attach a slot's grid interferogram.
#include "optics/gridattach.hpp"

#include "run/runcontext.hpp"

namespace marvex {

bool gridattached(const RunContext& ctx, int slot)
{
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly || ctx.paramcopy.xhitout == 1) return false;
    if (slot < 1 || slot > static_cast<int>(kMaxSlots)) return false;
    const auto ss = static_cast<std::size_t>(slot);
    const SurfTab& st = ctx.surftab;
    return st.hitsel[ss] == kHitselData || st.hitsel[ss] == kHitselResidual || st.hitdiff[ss] == 1;
}

}  // namespace marvex
