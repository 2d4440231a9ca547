// The DATSUR cards against the datums and surfaces of the whole deck (see checkrefs.hpp):
// a card may stand before the DATUMS or SURFACE cards it names, so the check waits for the
// deck's end, when the reader still knows every card's line.
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/checkoptions_steps.hpp"
#include "deck/checkrefs.hpp"
#include "deck/reader.hpp"

namespace marvex {

namespace {

// A SURFACE or SEGMENT card gives an id in first..last.
bool datsur_anysurface(const DeckReader& r, int first, int last)
{
    for (const auto& [id, card] : r.slotcards)
        if (card.card.rfind("DATUMS", 0) != 0 && first <= id && id <= last) return true;
    return false;
}

}  // namespace

void checkdatumrefs(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    // NODATUM and the path-integration solutions run without datums (the option checks
    // drop them): a DATSUR card there refers nothing, and is only warned.
    const bool used = ctx.iparam[kParamNodatum] != 1 && !opticalpathsol(ctx.runcontrol.soltype);
    auto report = [&](const std::string& head, const std::string& why) {
        if (used) {
            optchecks::inputerror(ctx, {" **Error: " + head, why});
        } else {
            optchecks::warnblock(ctx, {" **Warning: " + head, why + " (datums are not used in this run)"});
        }
    };
    for (const DeckReader::DatumRef& ref : r.datumrefs) {
        const std::string where = "DATSUR on deck line " + fmt_i(ref.line, 0);
        if (lastslotof(r, ctx.datumbase + ref.set) == 0)
            report(where + ", field 1: datum set " + fmt_i(ref.set, 0) + " is not defined",
                   ref.set == 0 ? "   no DATUM card gives the master datum (set 0)"
                                : "   no DATUMS card gives set " + fmt_i(ref.set, 0));
        if (!datsur_anysurface(r, ref.first, ref.last))
            report(ref.first == ref.last
                       ? where + ", field 2: surface " + fmt_i(ref.first, 0) + " is not defined"
                       : where + ", fields 2-3: no surface " + fmt_i(ref.first, 0) + "-" + fmt_i(ref.last, 0) +
                             " is defined",
                   "   no SURFACE or SEGMENT card has that id");
    }
    r.datumrefs.clear();
}

}  // namespace marvex
