// The material coordinate systems that name nothing (see materialframes.hpp).
#include "driver/materialframes.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "deck/codes.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// True when some entry of a vector-case list turns its components from the MCID.
template <class List>
bool materialframes_vectors(const List& list, int count)
{
    // The list is read from index 1, so entry 0 is never looked at. The clamp keeps the loop
    // inside the array, and a negative count gives no passes and a false result.
    const int n = std::clamp(count, 0, static_cast<int>(kMaxList));
    for (int k = 1; k <= n; ++k)
        if (list.cidkind[static_cast<std::size_t>(k)] == VecFrame::Mcid) return true;
    return false;
}

}  // namespace

void materialframes(RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    // Vector cases of the MCID frame use the MCID of every surface they reach.
    if ((ctx.distsel.vec == VecSel::Ranges && materialframes_vectors(ctx.dvcase, ctx.cardcounts.dvcase)) ||
        (sol == SolType::Act && ctx.actctl.vec == VecSel::Ranges &&
         materialframes_vectors(ctx.avcase, ctx.cardcounts.avcase)))
        return;
    // Slot numbers of the lenses' entrance surfaces, matched against the loop's `s` below. The set
    // stays empty outside the stress-optic solutions, so there an undefined system always leads to
    // a warning.
    std::unordered_set<int> entrances;
    const bool stressoptic = sol == SolType::Dnds || sol == SolType::Bire;
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    if (stressoptic)
        for (int l = 1; l <= nlens; ++l) entrances.insert(ctx.lenstab.sid1[static_cast<std::size_t>(l)]);
    const int nsurf = std::clamp(ctx.cardcounts.nsurf, 0, static_cast<int>(kMaxSlots));
    // The reason is the same for all surfaces of a run, so it is built once before the loop.
    const std::string why = stressoptic ? std::string("no lens enters through the surface")
                                        : "SOL " + std::string(wordof(soltypewords, codeof(sol))) + " does not use it";
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int mcid = ctx.surftab.matcid[ss];
        // A surface is passed over when its system is in the table, or when a lens enters through
        // it: that run uses the system, so a warning that it is unused would be false. With lenses
        // entering at slots 2 and 5, an undefined system on slot 3 is warned about and one on slot
        // 5 is not.
        if (findcord(ctx.cordtab, mcid) >= 0 || entrances.count(s) != 0) continue;
        writewarn(ctx, "  ");
        writewarn(ctx, {" **Warning: SURFACE " + fmt_i(ctx.surftab.id[ss], 0) + ", field 8: material system " +
                            fmt_i(mcid, 0) + " is not defined",
                        "   neither the model nor a CORD card gives it; " + why,
                        "   (it stops SOL DNDS and BIRE for a lens entering through the surface,",
                        "   and vector cases of the MCID frame)"});
    }
}

}  // namespace marvex
