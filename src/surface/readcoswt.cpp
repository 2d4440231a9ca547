// Weights from a COSMOS node list: lines "node id, value" in free form ("$" and "*" lines
// and blank lines are comments); each value is the weight of that grid in every slot whose
// option names the old-results file.
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "surface/weightapply.hpp"
#include "surface/weightreaders.hpp"

namespace marvex {

void readcoswt(RunContext& ctx, WeightPass mode, GridArrays& g)
{
    clearweights(ctx, g, mode, WeightOpt::Oldfile);
    int unit = ctx.units.old;
    ctx.io.rewind(unit);
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Read of Area Weight file"});
    GridIdIndex ix = grididindex(g);
    std::string raw;
    while (ctx.io.read(unit, raw)) {
        std::string_view line = std::string_view(raw).substr(0, std::min<std::size_t>(raw.size(), 132));
        if (rtrim(line).empty() || line[0] == '$' || line[0] == '*') continue;
        std::vector<std::string> items = linevalues(line);
        int gid = 0;
        Vec3 v{};
        if (items.size() < 2 || !readint(items[0], gid) || !readreal(items[1], 0, v[2])) weightformaterror(ctx, line);
        auto [lo, hi] = rowsof(ix, gid);
        for (auto it = lo; it != hi; ++it) {
            auto r = static_cast<std::size_t>(it->second);
            if (weightoption(ctx, mode, g.gridtab[r][0]) == WeightOpt::Oldfile) setweight(g, r, mode, v);
        }
    }
}

}  // namespace marvex
