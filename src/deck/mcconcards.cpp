// The MCCON cards read again from the deck's lines (see mcconcards.hpp).
#include "deck/mcconcards.hpp"

#include "common/fortran_format.hpp"
#include "deck/keywords.hpp"
#include "deck/reader.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Tried in turn: the file name of the deck unit, the first program argument, a fixed text.
std::string mccon_deckname(RunContext& ctx)
{
    std::string name = ctx.io.name(ctx.units.deck);
    if (name.empty() && !ctx.args.empty()) name = ctx.args[0];
    if (name.empty()) name = "(input deck)";
    return std::string(rtrim(name));
}

}  // namespace

std::vector<McconCard> mccondeck(RunContext& ctx, int count)
{
    std::vector<McconCard> cards;
    if (count <= 0) return cards;
    DeckReader r(ctx);
    r.deckname = mccon_deckname(ctx);
    r.lines = &ctx.decklines;
    const CardHandler mccon = findcard(padto("MCCON", 8));
    bool have = nextline(r);
    while (have && static_cast<int>(cards.size()) < count) {
        // The small and starred rows of a card carry the same handler, so comparing handlers
        // accepts both forms. The null test matters because findcard gives null for an unknown
        // keyword too, which would equal a missing MCCON handler.
        if (mccon == nullptr || findcard(r.cardbuf.kw()) != mccon) {
            have = nextline(r);
            continue;
        }
        const bool large = r.cardbuf.large;
        r.card = large ? "MCCON*" : "MCCON";
        r.cardline = 0;  // its fields by the numbers of the card's page
        McconCard& c = cards.emplace_back();
        c.line = r.lineno;
        c.id = intfield(r, r.cardbuf.field(1, large), 1, large);
        c.gt = isword(r.cardbuf.field(2, large), "GT");
        c.bound = realfield(r, r.cardbuf.field(3, large), 3, large);
        const std::string_view marker = large ? "*" : "+";
        const int npairs = large ? 2 : 4;
        // Reads ahead: the line that ends the continuation stays in the buffer, and the outer loop
        // tests it as the next possible card. Another read there would skip an MCCON card that
        // follows directly.
        while ((have = nextline(r))) {
            const std::string_view kw = r.cardbuf.kw();
            if (!allblank(kw) && !isword(kw, marker)) break;
            for (int p = 0; p < npairs; ++p) {
                // A pair takes an odd field and the even one after it: p = 3 in the small form
                // reads fields 7 and 8, p = 1 in the large form 3 and 4.
                const std::string_view idf = r.cardbuf.field(2 * p + 1, large);
                if (allblank(idf)) continue;
                const int id = intfield(r, idf, 2 * p + 1, large);
                const double coef = realfield(r, r.cardbuf.field(2 * p + 2, large), 2 * p + 2, large);
                c.terms.push_back({r.lineno, 2 * p + 1, id, coef});
            }
        }
    }
    return cards;
}

}  // namespace marvex
