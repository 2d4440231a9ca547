// Card forms that the disturbance cards and their actuator mirrors share: the source
// card (DISTYP, ACTTYP) and the frame fields of a vector-case entry (DVCASE, AVCASE); the
// solution types that read cases, and whether a run reads FE results from the file cards
// of the disturbances and the actuators.
#pragma once

#include <memory>
#include <vector>

#include "common/solset.hpp"
#include "deck/cardentry.hpp"
#include "deck/cardtables.hpp"
#include "deck/codes.hpp"

namespace marvex {

// The solution types whose runs read cases (the driver's case phase): every type but the
// meshing, slumping (which makes its one case itself) and heat-load types. SOL EQNGEN
// reads them with PARAM DR3TEST YES.
inline constexpr SolSet kCaseSols = {SolType::Fit,  SolType::Act,  SolType::Harm,  SolType::Rand,  SolType::Tran,
                                     SolType::State, SolType::Dndt, SolType::Dnds,  SolType::Bire,  SolType::Dnde,
                                     SolType::Aero, SolType::Rack, SolType::Multi, SolType::Eqngen, SolType::Zmap};
// Those that read FE results (SOL MULTI reads none; SOL EQNGEN opens no result file).
inline constexpr SolSet kFeSols = kCaseSols - SolSet{SolType::Multi, SolType::Eqngen};
// The actuator correction.
inline constexpr SolSet kActSols = {SolType::Act};
// The Monte Carlo stage: fitting and actuator runs (a SLUMP run is a fitting run once its
// case is made).
inline constexpr SolSet kMonteSols = {SolType::Fit, SolType::Act, SolType::Slump};

// True when a run of `sol` with the FE program `fea` reads its disturbance cases from the
// file of DFFILE% (or its list forms): the exchange files of the assembly programs and the
// densities of a flow model come from the model's own files.
bool readsdffile(FeaProg fea, SolType sol);
// True when the actuator cases of the FE program's results are read from AFFILE%.
constexpr bool readsaffile(FeaProg fea)
{
    return fea == FeaProg::Nastran || listingprog(fea) || fea == FeaProg::Cosmos;
}

// Field `position` of the line in hand as the word of page field `f`, for a card whose
// large form does not follow the layout of 16-column fields: the warning of a word the
// field does not take names the field as the page numbers it.
inline WordAt wordatfield(const DeckReader& r, int position, bool large, const CardField& f)
{
    WordAt w = wordat(r, position, large);
    w.cardline = fieldline(f, large);
    w.field = fieldposition(f, large);
    return w;
}

// The cards that act on the surface slots of an id (SENSOR, ARBAUG, DPPRM, APPRM) act once
// the whole deck is read, on the slots the deck then holds, so that a card may stand
// before the SURFACE card it names: each card is kept, in deck order, in the list of its
// kind, and `apply` runs once at the end of the deck over the list.
template <class Item>
struct AfterDeckList {
    std::shared_ptr<std::vector<Item>> items;
    DeckReader* reader = nullptr;
    void (*apply)(DeckReader&, const std::vector<Item>&) = nullptr;
    void operator()() const { apply(*reader, *items); }
};

// The list of `key`'s cards, to add a card to; the first call sets `apply` to run at the
// end of the deck.
template <class Item>
std::vector<Item>& afterdecklist(DeckReader& r, const void* key, void (*apply)(DeckReader&, const std::vector<Item>&))
{
    auto it = r.deckdefaults.find(key);
    if (it != r.deckdefaults.end())
        if (auto* list = it->second.template target<AfterDeckList<Item>>()) return *list->items;
    AfterDeckList<Item> list{std::make_shared<std::vector<Item>>(), &r, apply};
    std::vector<Item>& items = *list.items;
    r.deckdefaults[key] = list;
    return items;
}

// Words of the source switches, field by field.
extern const Words combwords;     // blank/NO 0, YES 1
extern const Words vecselwords;   // VecSel
extern const Words polselwords;   // DataSource
extern const Words fileselwords;  // DataSource None and File

// The rows of a source card: its six word fields and the file cards its sources need.
struct SourceRows {
    const WordField& comb;
    const WordField& fea;
    const WordField& vec;
    const WordField& pol;
    const WordField& hit;
    const WordField& zint;
    const RefRow& feafile;   // field 3 not NONE: the FE results file
    const RefRow& vecfile;   // field 4 ALL or RANGES: VECFILE%
    const RefRow& polfile;   // field 5 FILE or BOTH: the polynomial file
    std::string_view feacard, polcard;
};

// DISTYP and ACTTYP: the six source switches of `sel` (a DistSel or an ActCtl). The large
// form gives fields 6 and 7 on a '*' line; without it they keep their values and the line
// goes to the dispatch. A source the card switches on by its word needs its file card: the
// field is noted as naming it (a blank field, the default, is not noted).
template <class Sel>
Next sourcecard(DeckReader& r, Sel& sel, const SourceRows& rows)
{
    bool large = r.cardbuf.large;
    auto given = [&](const WordField& w) { return !blankf(r, w.at(), large); };
    wordfield(r, rows.comb, large, sel.comb);
    if (wordfield(r, rows.fea, large, sel.fea) && given(rows.fea) && sel.fea != FeaSel::None)
        noterefname(r, rows.feafile, large, rows.feacard);
    if (wordfield(r, rows.vec, large, sel.vec) && sel.vec != VecSel::None) noterefname(r, rows.vecfile, large, "VECFILE%");
    if (wordfield(r, rows.pol, large, sel.pol) && (sel.pol == DataSource::File || sel.pol == DataSource::Both))
        noterefname(r, rows.polfile, large, rows.polcard);
    Next next;
    if (fieldfive(r, large, next) == 0) return next;
    wordfield(r, rows.hit, large, sel.hit);
    wordfield(r, rows.zint, large, sel.zint);
    return next;
}

// Fields 6-8 of DVCASE and AVCASE: the integer passed to the vector reader, the frame of
// the components (`frame`) and its coordinate system, noted when the frame is CID (`cid`,
// a system of the model or the deck). The large form gives them on a '*' line; without it
// they keep their defaults and the line goes to the dispatch.
template <class V>
Next vectorframe(DeckReader& r, V& list, std::size_t e, const WordField& frame, const RefRow& cid)
{
    bool large = r.cardbuf.large;
    Next next;
    if (fieldfive(r, large, next) == 0) return next;
    list.extra[e] = ival(r, CardField{frame.card, 1, 6}, large);
    wordfield(r, frame, large, list.cidkind[e]);
    list.cid[e] = ival(r, CardField{cid.card, cid.line, cid.field}, large);
    if (list.cidkind[e] == VecFrame::Cid) noteref(r, cid, large, list.cid[e]);
    return next;
}

}  // namespace marvex
