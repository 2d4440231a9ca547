// The file force vectors of a dynamics run (see forcefiles.hpp).
#include "driver/forcefiles.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/cardfield.hpp"
#include "modal/readoload.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Walks the run's force entries in deck order and asks readoload whether each file-based vector
// yields a load. The first one that yields none ends the run through stoprun, so later entries go
// unreported. Entries with other sources are skipped, and the component index and load buffer are
// shared by all reads.
void checkforcefiles(RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    const bool harmonic = sol == SolType::Harm || sol == SolType::Rand;
    if ((!harmonic && sol != SolType::Tran) || ctx.dyninp.modfac != ModFac::Calc) return;
    const DynInp& d = ctx.dyninp;
    // The cap keeps k within kMaxList, whatever the card count says.
    const int count = std::min(harmonic ? ctx.cardcounts.harmtyp : ctx.cardcounts.trantyp, static_cast<int>(kMaxList));
    const char* card = harmonic ? "HARMTYP" : "TRANTYP";
    CompNodeIndex comps;
    bool indexed = false;
    std::vector<GridLoad> loads;
    for (int k = 1; k <= count; ++k) {
        auto uk = static_cast<std::size_t>(k);
        const VecSource source = d.exc.vecsrc[uk];
        if (source != VecSource::Vecfile && source != VecSource::Oldfile) continue;
        // The index is built at the first entry that reads a file, then reused, so runs without
        // such entries skip that work.
        if (!indexed) {
            comps = compnodeindex(ctx.model.comptab);
            indexed = true;
        }
        const int vec = d.exc.vecid[uk];
        loads.clear();
        // Only the returned count matters here; the loads themselves are dropped at the next
        // clear.
        if (readoload(ctx, source, vec, comps, loads) > 0) continue;
        const int id = harmonic ? d.harmid[uk] : d.tranid[uk];
        const std::string v = fmt_i(vec, 0);
        const std::string where = source == VecSource::Vecfile
                                      ? "   the vector file " + std::string(rtrim(ctx.filenames.vecfile)) +
                                            " holds no load of vector " + v
                                      : "   the OLOAD punch file " + std::string(rtrim(ctx.filenames.oldfile)) +
                                            " holds no load of subcase " + v;
        // The card and its field 4 as the deck's messages name them.
        const int& list = harmonic ? ctx.cardcounts.harmtyp : ctx.cardcounts.trantyp;
        // The place can be null, so both uses below test it first.
        const DeckPlace* p = placeof(ctx, list, k);
        const bool large = p && p->card.find('*') != std::string::npos;
        // Without a deck place the message falls back to the card name and the entry's id, for
        // instance "HARMTYP 12" for id 12.
        const std::string at = (p ? p->card + " on deck line " + fmt_i(p->line, 0) : std::string(card) + " " + fmt_i(id, 0)) +
                               ", " + fieldtext(fieldplace(CardField{card, 1, 4}, large));
        stoprun(ctx, {" **Error: " + at + ": force vector " + v + " gives no load", where, "   Run terminated"});
    }
}

}  // namespace marvex
