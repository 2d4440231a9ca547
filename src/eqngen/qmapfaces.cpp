// Face indexes of the surface slots that heat-load maps fall on, built on first use.
#include "eqngen/qmapfaces.hpp"

#include <algorithm>

#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// The returned reference stays valid while later slots are added, since std::map never moves its
// nodes; q3d_entry relies on this when it keeps the address in qs.faces. The slot indexes the
// surface box arrays unchecked, so callers pass one already range-checked, as qmap3dload does.
const FaceIndex& QmapFaceCache::of(const RunContext& ctx, int slot)
{
    auto it = byslot.find(slot);
    if (it != byslot.end()) return it->second;
    // Bounds the spans below by the array: a count of 500 over 400 weights gives 400, a negative
    // one 0.
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridwt.size())));
    // Positions do not depend on the slot, so the first build fills them for all later ones.
    if (pos.empty()) pos = slotpositions(std::span(g.gridxyz.data(), std::min(ngt, g.gridxyz.size())), false);
    const auto ss = static_cast<std::size_t>(slot);
    CellBox cells;
    cells.xmin = g.surfboxmin[ss][0], cells.xmax = g.surfboxmax[ss][0];
    cells.ymin = g.surfboxmin[ss][1], cells.ymax = g.surfboxmax[ss][1];
    cells.ncx = ctx.cellgrid.nx, cells.ncy = ctx.cellgrid.ny;
    return byslot
        .emplace(slot, buildfaceindex(slot, false, elems, std::span(g.elemcell.data(), g.elemcell.size()), pos,
                                      std::span(g.gridwt.data(), ngt), cells))
        .first->second;
}

}  // namespace marvex
