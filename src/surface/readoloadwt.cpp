// Weights from the applied-load blocks of a NASTRAN punch file: a block starts with the
// header lines "$OLOAD", "$REAL" and "$SUBCASE" (subcase id in columns 15-25); each data
// line (grid id in columns 1-10, load components in the fields 19-36, 37-54 and 55-72, six
// implied decimals) is followed by a "-" continuation line with the moments; the block
// ends at the next line that starts with "$".
#include <string>

#include "common/fortran_read.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/oloadlines.hpp"
#include "surface/weightapply.hpp"
#include "surface/weightreaders.hpp"

namespace marvex {

namespace {

constexpr std::size_t kOloadwtWidth = 80;

bool starts(std::string_view line, std::string_view head)
{
    return line.substr(0, head.size()) == head;
}

[[noreturn]] void continuationerror(RunContext& ctx, int unit)
{
    continuationstop(ctx, "load", inthefile(ctx.io.name(unit), ctx.io.lineno(unit)));
}

}  // namespace

void readoloadwt(RunContext& ctx, WeightPass mode, GridArrays& g)
{
    clearweights(ctx, g, mode, WeightOpt::Oldfile);
    int unit = ctx.units.old;
    ctx.io.rewind(unit);
    int nslot = ctx.cardcounts.nslot;
    GridIdIndex ix = grididindex(g);
    std::string raw;
    auto next = [&](std::string& out) {
        if (!ctx.io.read(unit, raw)) return false;
        out = raw.substr(0, std::min(raw.size(), kOloadwtWidth));
        return true;
    };
    std::string line;
    while (next(line)) {
        // Header: three lines in sequence; a line that breaks it is passed over.
        if (!starts(line, "$OLOA")) continue;
        if (!next(line)) return;
        if (!starts(line, "$REAL")) continue;
        if (!next(line)) return;
        if (!starts(line, "$SUBC")) continue;
        int subcase = 0;
        if (!readint(column(line, 15, 11), subcase)) weightformaterror(ctx, unit, line);
        bool selected = false;
        for (int s = 1; s <= nslot && !selected; ++s) selected = weightid(ctx, mode, s) == subcase;
        if (!selected) continue;
        if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Read of OLOAD Subcase    =", subcase});
        while (next(line)) {
            if (starts(line, "$")) break;
            int gid = 0;
            Vec3 v{}, moment{};
            if (!oloadgrid(line, gid) || !oloadcomponents(line, v)) weightformaterror(ctx, unit, line);
            std::string cont;
            if (!next(cont)) return;
            if (!starts(cont, "-")) continuationerror(ctx, unit);
            if (!oloadcomponents(cont, moment)) weightformaterror(ctx, unit, cont);
            auto [lo, hi] = rowsof(ix, gid);
            for (auto it = lo; it != hi; ++it) {
                auto r = static_cast<std::size_t>(it->second);
                int s = g.gridtab[r][0];
                if (weightoption(ctx, mode, s) == WeightOpt::Oldfile && weightid(ctx, mode, s) == subcase) setweight(g, r, mode, v);
            }
        }
    }
}

}  // namespace marvex
