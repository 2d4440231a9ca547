// The stop of a run whose surfaces got no grid (see surfacegrids.hpp).
#include "driver/surfacegrids.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/codes.hpp"
#include "deck/selectiontext.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Surfaces listed in the stop; the rest are counted.
constexpr int kSurfaceGridsListed = 20;

// Lists the exceptions, so a solution type that is not named here is held to the surface-grid
// check.
bool surfacegrids_needed(SolType sol)
{
    return sol != SolType::Mesh && sol != SolType::Sload3d && sol != SolType::Comp3d;
}

}  // namespace

// One entry with a slot number of 1 or more is enough to let the run go on. An empty grid table,
// or one with only slots of 0 and below, falls through to the stop.
void needsurfacegrids(RunContext& ctx, const GridArrays& g)
{
    const SolType sol = ctx.runcontrol.soltype;
    if (!surfacegrids_needed(sol)) return;
    // The smaller of the count and the table length bounds the search, so a count above the rows
    // held does not read past the end.
    const std::int64_t ngt = std::min<std::int64_t>(g.ngt, static_cast<std::int64_t>(g.gridtab.size()));
    for (std::int64_t k = 0; k < ngt; ++k)
        if (g.gridtab[static_cast<std::size_t>(k)][0] >= 1) return;

    std::vector<std::string> lines = {" **Error: NO surface has a grid, so SOL " + std::string(wordof(soltypewords, codeof(sol))) +
                                      " has nothing to work on"};
    const std::string model(rtrim(ctx.filenames.modfile));
    if (ctx.cardcounts.modfile == 0 || model.empty())
        lines.push_back("   no MODFILE% card names a model file");
    else
        lines.push_back("   no node of the model file " + model + " belongs to a surface:");
    const int nslot = std::clamp(ctx.cardcounts.nsurf + ctx.cardcounts.nseg, 0, static_cast<int>(kMaxSlots));
    if (nslot == 0) lines.push_back("   the deck has no SURFACE card");
    for (int s = 1; s <= std::min(nslot, kSurfaceGridsListed); ++s) lines.push_back("   " + surfaceselection(ctx, s));
    // With 25 slots the message lists 20 and adds "and 5 more surfaces"; with exactly 20 this line
    // is left out.
    if (nslot > kSurfaceGridsListed) lines.push_back("   and " + fmt_i(nslot - kSurfaceGridsListed, 0) + " more surfaces");
    lines.push_back("   Check the selection cards against the model, or the MODFILE% card");
    stoprun(ctx, lines);
}

}  // namespace marvex
