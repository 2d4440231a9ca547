// Weights from the vector file: lines "vector id, grid id, x, y, z" in free form; a line
// with three items gives the vector (0, 0, value), one with two items the zero vector.
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "surface/weightapply.hpp"
#include "surface/weightreaders.hpp"

namespace marvex {

// Reads the vector file line by line and sets the weight of each row whose grid matches and whose
// slot selects that vector id. The mode decides which weight option and id of a slot are
// consulted. Clearing is called before the test for a vector file, so it happens even when there
// is none to read.
void readvecwt(RunContext& ctx, WeightPass mode, GridArrays& g)
{
    clearweights(ctx, g, mode, WeightOpt::Vecfile);
    if (ctx.cardcounts.vecfile == 0) return;
    int unit = ctx.units.vec;
    ctx.io.rewind(unit);
    if (ctx.outopts.diagprt > kDiagNone) {
        ctx.io.writelist(ctx.units.screen, {mode == WeightPass::Area ? "  Begin Read of VecFile for ARWT" : "  Begin Read of VecFile for RBWT"});
    }
    int nslot = ctx.cardcounts.nslot;
    GridIdIndex ix = grididindex(g);
    std::string raw;
    while (ctx.io.read(unit, raw)) {
        std::string_view line = std::string_view(raw).substr(0, std::min<std::size_t>(raw.size(), 150));
        if (rtrim(line).empty() || line[0] == '$') continue;
        std::vector<std::string> items = linevalues(line);
        if (items.size() < 2) weightformaterror(ctx, line);
        int vid = 0, gid = 0;
        Vec3 v{};
        bool ok = readint(items[0], vid) && readint(items[1], gid);
        // Items past the fifth are ignored. Four items count as three: "7 12 1.5 2.0" gives (0, 0,
        // 1.5).
        if (items.size() >= 5) {
            for (std::size_t k = 0; k < 3; ++k) ok = ok && readreal(items[2 + k], 0, v[k]);
        } else if (items.size() >= 3) {
            ok = ok && readreal(items[2], 0, v[2]);
        }
        if (!ok) weightformaterror(ctx, line);
        bool anyslot = false;
        for (int s = 1; s <= nslot && !anyslot; ++s) anyslot = weightid(ctx, mode, s) == vid;
        // Vectors that no slot names are dropped before the grid lookup.
        if (!anyslot) continue;
        auto [lo, hi] = rowsof(ix, gid);
        for (auto it = lo; it != hi; ++it) {
            auto r = static_cast<std::size_t>(it->second);
            int s = g.gridtab[r][0];
            // A grid may have rows in several slots, so each row is checked against its own slot;
            // the earlier test compared ids only, not the option.
            if (weightoption(ctx, mode, s) == WeightOpt::Vecfile && weightid(ctx, mode, s) == vid) setweight(g, r, mode, v);
        }
    }
}

}  // namespace marvex
