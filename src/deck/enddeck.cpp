// End-of-deck processing: what the reader completes once every card is read, and the
// stop that the limit violations of the deck lead to.
#include "deck/enddeck.hpp"

#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/checkrefs.hpp"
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
    checkdatumrefs(r);
    scaleapertures(ctx);
}

}  // namespace marvex
