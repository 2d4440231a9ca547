// End-of-deck processing: what the reader completes once every card is read, and the
// stop that the limit violations of the deck lead to.
#include "deck/enddeck.hpp"

#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cardtables.hpp"
#include "deck/keywords.hpp"
#include "common/fortran_format.hpp"
#include "run/stop.hpp"
#include "shapes/aperture.hpp"

namespace marvex {

namespace {

// The defaults taken from other cards (DeckReader::deckdefaults), now that the values
// they come from are final.
void resolvedefaults(DeckReader& r)
{
    for (auto& pending : r.deckdefaults) pending.second();
    r.deckdefaults.clear();
}

void tiltedsurfaces(RunContext& ctx)
{
    SurfTab& s = ctx.surftab;
    int n = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (s.geomtype[sk] != polytype::TILTED) continue;
        s.geomtype[sk] = 40;
        s.roc[sk] = s.conic[sk] = s.rocy[sk] = s.conicy[sk] = 0.0;
        s.normlen[sk] = 1.0;
        s.geomunit[sk] = GeomUnit::Fe;
    }
}

void defaultsteps(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    DfCase1& d = ctx.dfcase1;
    const DfStep& deckwide = ctx.dfstep;
    for (int e = 1; e <= ctx.cardcounts.dfcase1; ++e) {
        auto se = static_cast<std::size_t>(e);
        if (d.step[se] != StepRule::Default) continue;
        if (deckwide.step == StepRule::Default || deckwide.step == StepRule::All) {
            d.step[se] = StepRule::All;
        } else if (deckwide.step == StepRule::Last) {
            d.step[se] = StepRule::Last;
        } else if (deckwide.step == StepRule::Ranges) {
            d.step[se] = StepRule::Ranges;
            for (int k = 1; k <= deckwide.count; ++k) {
                if (!roomfor(r, ctx.cardcounts.dfrange, kMaxList, "DFSTPD1", 7)) break;
                auto sr = static_cast<std::size_t>(++ctx.cardcounts.dfrange);
                ctx.dfrange.lo[sr] = deckwide.lo[static_cast<std::size_t>(k)];
                ctx.dfrange.hi[sr] = deckwide.hi[static_cast<std::size_t>(k)];
                ctx.dfrange.owner[sr] = e;
            }
        }
    }
}

// A card that the run's solution type does not read does nothing in this run: one warning
// per keyword names its first deck line, how many more there are and the types that read
// it, so that a deck moved to another solution type shows what no longer acts.
void unreadcards(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    const SolType sol = ctx.runcontrol.soltype;
    for (const void* key : r.cardsreadorder) {
        const auto* row = static_cast<const CardRow*>(key);
        if (row->uses.has(sol)) continue;
        const DeckReader::CardsRead& read = r.cardsread.at(key);
        const std::string card(rtrim(row->keyword));
        const std::string soltext = "SOL " + std::string(wordof(soltypewords, codeof(sol)));
        // The warnings file holds 80 columns a line: a long keyword's head goes on below.
        std::vector<std::string> lines = wraplines(" **Warning: " + card + " card on deck line " + fmt_i(read.first, 0) +
                                                   " has no effect: " + soltext + " does not read it");
        if (read.count > 1)
            lines.push_back("   (nor the " + fmt_i(read.count - 1, 0) + " more " + card +
                            (read.count == 2 ? " card after it)" : " cards after it)"));
        for (std::string& l : wraplines("   " + card + " is read by " + solsettext(row->uses))) lines.push_back(std::move(l));
        writewarn(ctx, "  ");
        for (const std::string& l : lines) writewarn(ctx, l);
    }
}

void scaleapertures(RunContext& ctx)
{
    ShapeTab& a = ctx.apertab;
    for (int k = 1; k <= ctx.cardcounts.naper; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (a.shape[sk] == kAperElli || a.shape[sk] == kAperRect) {
            a.d1[sk] *= ctx.aperscale;
            a.d2[sk] *= ctx.aperscale;
        } else if (a.shape[sk] == kAperHex) {
            a.d1[sk] *= ctx.aperscale;
        }
    }
}

}  // namespace

void endofdeck(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    for (const auto& act : r.afterdeck) act();
    r.afterdeck.clear();
    resolvedefaults(r);
    tiltedsurfaces(ctx);
    defaultsteps(r);
    if (r.limitflag) {
        flushpending(r);
        // Once the report is open the limit messages went there alone; the screen names
        // the full tables too, so the stop never leaves the user guessing which one.
        if (ctx.reportopen())
            for (const std::string& line : r.limitlines) ctx.io.write(ctx.units.screen, line);
        stoprun(ctx, {"", "  **Program stopped because Array limit violations"});
    }
    checklaterrefs(r);
    finishidcards(r);
    unreadcards(r);
    scaleapertures(ctx);
}

}  // namespace marvex
