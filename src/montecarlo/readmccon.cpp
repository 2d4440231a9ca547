// The MCCON constraint reader (see readmccon.hpp).
#include "montecarlo/readmccon.hpp"

#include "common/fortran_format.hpp"
#include "deck/keywords.hpp"
#include "deck/reader.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

std::string readmccon_deckname(RunContext& ctx)
{
    std::string name = ctx.io.name(ctx.units.deck);
    if (name.empty() && !ctx.args.empty()) name = ctx.args[0];
    if (name.empty()) name = "(input deck)";
    return std::string(rtrim(name));
}

}  // namespace

McConTab readmccon(RunContext& ctx, int count, std::span<const int> mcvid)
{
    McConTab t;
    t.nvar = static_cast<int>(mcvid.size());
    if (count <= 0) return t;
    DeckReader r(ctx);
    r.deckname = readmccon_deckname(ctx);
    r.lines = &ctx.decklines;
    const CardHandler mccon = findcard(padto("MCCON", 8));
    bool have = nextline(r);
    while (have && t.k < count) {
        if (mccon == nullptr || findcard(r.cardbuf.kw()) != mccon) {
            have = nextline(r);
            continue;
        }
        const bool large = r.cardbuf.large;
        r.card = large ? "MCCON*" : "MCCON";
        const int row = t.k++;
        t.a.resize(static_cast<std::size_t>(t.k) * static_cast<std::size_t>(t.nvar), 0.0);
        t.id.push_back(intfield(r, r.cardbuf.field(1, large), 1, large));
        const double sign = isword(r.cardbuf.field(2, large), "GT") ? -1.0 : 1.0;
        t.bound.push_back(sign * realfield(r, r.cardbuf.field(3, large), 3, large));
        t.rejected.push_back(0);
        const std::string_view marker = large ? "*" : "+";
        const int npairs = large ? 2 : 4;
        while ((have = nextline(r))) {
            const std::string_view kw = r.cardbuf.kw();
            if (!allblank(kw) && !isword(kw, marker)) break;
            for (int p = 0; p < npairs; ++p) {
                const std::string_view idf = r.cardbuf.field(2 * p + 1, large);
                if (allblank(idf)) continue;
                const int id = intfield(r, idf, 2 * p + 1, large);
                const double c = realfield(r, r.cardbuf.field(2 * p + 2, large), 2 * p + 2, large);
                for (int j = 0; j < t.nvar; ++j)
                    if (mcvid[static_cast<std::size_t>(j)] == id) t.at(row, j) = sign * c;
            }
        }
    }
    return t;
}

}  // namespace marvex
