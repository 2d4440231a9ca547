// Datum cards: the master datum (DATUM) and numbered datum sets (DATUMS) occupy the
// slots after all surfaces and segments; DATDEF, DATDFS, DATDEF1 and DATDFS1 give their
// node selections in the surface lists; DATSUR refers surfaces to a datum.
//
// The datum slots, their ids and their defaults (no prescribed shape, no fit) are set
// before the first card is read (readdeck.cpp), so every card naming a datum acts
// wherever the datum's card stands. The datums serve the runs that subtract them: every
// type but the path integrations (which drop them) and the types that end before the
// cases are read; PARAM NODATUM YES drops them too.
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/slotrefs.hpp"
#include "records/paramindex.hpp"

namespace marvex {

namespace {

// The types whose runs have datum slots (their nodes read with the model) and those that
// subtract the datums' motion.
constexpr SolSet kDatumSols = sols::all - sols::path;
constexpr SolSet kDatsurSols = kFittingPathSols;

bool datum_used(const RunContext& ctx)
{
    return ctx.iparam[kParamNodatum] != 1;
}

constexpr CardField kDatumOptic{"DATUM", 1, 4};
constexpr CardField kDatumsSet{"DATUMS", 1, 2}, kDatumsLabel{"DATUMS", 1, 3};
constexpr WordField kDatumSel{"DATUM", 1, 2, &datumselwords}, kDatumMode{"DATUM", 1, 5, &datummodewords};
constexpr WordField kDatumsSel{"DATUMS", 1, 4, &datumselwords};

constexpr std::string_view kDatumFrameNote = "the datum's motion is given in it";
constexpr std::string_view kDatumNodesNote = "the datum takes its nodes from it";
constexpr RefRow kDatumVcid{"DATUM", 1, 3, RefKind::Cord, kDatumSols, RefMiss::Stop, 0, 0, datum_used, kDatumFrameNote};
constexpr RefRow kDatumsVcid{"DATUMS", 1, 5, RefKind::Cord, kDatumSols, RefMiss::Stop, 0, 0, datum_used, kDatumFrameNote};

constexpr RefRow kDatdefProp{"DATDEF", 1, 2, RefKind::Property, kDatumSols, RefMiss::Stop, 1, 0, datum_used, kDatumNodesNote};
constexpr RefRow kDatdefElem{"DATDEF", 1, 2, RefKind::Element, kDatumSols, RefMiss::Stop, 1, 0, datum_used, kDatumNodesNote};
constexpr RefRow kDatdefGrid{"DATDEF", 1, 2, RefKind::Grid, kDatumSols, RefMiss::Stop, 1, 0, datum_used, kDatumNodesNote};
constexpr RefRow kDatdefSurface{"DATDEF", 1, 2, RefKind::Surface, kDatumSols, RefMiss::Stop, 1, 0, datum_used,
                                "the datum takes the nodes of that surface"};
constexpr RefRow kDatdfsSet{"DATDFS", 1, 2, RefKind::DatumSet, kDatumSols, RefMiss::Stop, 1, 0, datum_used,
                            "the card gives the set's nodes"};
constexpr RefRow kDatdfsProp{"DATDFS", 1, 3, RefKind::Property, kDatumSols, RefMiss::Stop, 1, 0, datum_used, kDatumNodesNote};
constexpr RefRow kDatdfsElem{"DATDFS", 1, 3, RefKind::Element, kDatumSols, RefMiss::Stop, 1, 0, datum_used, kDatumNodesNote};
constexpr RefRow kDatdfsGrid{"DATDFS", 1, 3, RefKind::Grid, kDatumSols, RefMiss::Stop, 1, 0, datum_used, kDatumNodesNote};
constexpr RefRow kDatdfsSurface{"DATDFS", 1, 3, RefKind::Surface, kDatumSols, RefMiss::Stop, 1, 0, datum_used,
                                "the datum takes the nodes of that surface"};
constexpr RefRow kDatdef1Comp{"DATDEF1", 2, 2, RefKind::Component, kDatumSols, RefMiss::Stop, 1, 0, datum_used,
                              kDatumNodesNote};
constexpr RefRow kDatdfs1Set{"DATDFS1", 1, 2, RefKind::DatumSet, kDatumSols, RefMiss::Stop, 1, 0, datum_used,
                             "the card gives the set's nodes"};
constexpr RefRow kDatdfs1Comp{"DATDFS1", 2, 2, RefKind::Component, kDatumSols, RefMiss::Stop, 1, 0, datum_used,
                              kDatumNodesNote};
constexpr RefRow kDatsurSet{"DATSUR", 1, 2, RefKind::DatumSet, kDatsurSols, RefMiss::Stop, 1, 0, datum_used,
                            "the datum's motion is taken out of the surfaces of fields 3-4"};
constexpr RefRow kDatsurSurface{"DATSUR", 1, 3, RefKind::Surface, kDatsurSols, RefMiss::Stop, 1, 0, datum_used,
                                "the surfaces of the range are referred to the datum"};

bool datum_blankornone(std::string_view field)
{
    return allblank(field) || isword(field, "NONE");
}

void adddatumlist(DeckReader& r, int id, int first, int last)
{
    RunContext& ctx = r.ctx;
    if (!roomfor(r, ctx.cardcounts.datsur, kMaxList, "DATSUR")) return;
    auto e = static_cast<std::size_t>(++ctx.cardcounts.datsur);
    ctx.datumlist.id[e] = id;
    ctx.datumlist.first[e] = first;
    ctx.datumlist.last[e] = last;
}

// A slot the counting pass reserved, or 0 when the slots are exhausted (already reported).
std::size_t reserved(int slot)
{
    return slot >= 1 && slot <= static_cast<int>(kMaxSlots) ? static_cast<std::size_t>(slot) : 0;
}

Next datum(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    bool large = r.cardbuf.large;
    if (datum_blankornone(fieldof(r, kDatumSel.at(), large))) return Next::Read;
    std::size_t slot = reserved(ctx.cardcounts.nslot);
    SurfTab& s = ctx.surftab;
    wordfield(r, kDatumSel, large, s.seltype[slot]);
    s.vcid[slot] = refval(r, kDatumVcid, large);
    s.opticid[slot] = ival(r, kDatumOptic, large);
    wordfield(r, kDatumMode, large, ctx.datummode);
    setslotid(r, slot, ctx.datumbase);
    s.label.set(slot, "DATUM");
    ctx.datumslot = static_cast<int>(slot);
    adddatumlist(r, ctx.datumbase, 1, large ? 90000000 : 900000000);
    return Next::Read;
}

Next datumcard_datums(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    bool large = r.cardbuf.large;
    if (datum_blankornone(fieldof(r, kDatumsSel.at(), large))) return Next::Read;
    int j = ++r.datumscards;
    std::size_t slot = reserved(ctx.cardcounts.nslot - ctx.cardcounts.datum - j + 1);
    SurfTab& s = ctx.surftab;
    const int set = ival(r, kDatumsSet, large);
    defineslotid(r, ctx.datumbase + set, set);
    setslotid(r, slot, ctx.datumbase + set);
    s.label.set(slot, fieldof(r, kDatumsLabel, large));
    wordfield(r, kDatumsSel, large, s.seltype[slot]);
    s.vcid[slot] = refval(r, kDatumsVcid, large);
    return Next::Read;
}

// The rows of a datum range card: by the datum's selection, or, with DATUM SURFACE, the
// reference surface.
struct DatumRangeRows {
    SelectionRows ranges;
    const RefRow* surface;
};

// A range card of datum `did` (DATDEF, DATDFS): its first and last ids from `first` and
// `last`, noted through `rows` and joined to the surface range list. Once the deck is read,
// the note takes the row of the datum's selection; a datum that selects by SURFACE takes
// the surface whose SID its first range card gives (that card's note names a surface), and
// the ids of its later range cards as that surface's selection takes them.
Next datumrange(DeckReader& r, int did, const CardField& first, const CardField& last, const DatumRangeRows& rows,
                std::initializer_list<CardField> unused = {})
{
    const bool large = r.cardbuf.large;
    // A blank or zero last id gives the first, in both forms.
    int lo = ival(r, first, large), hi = ival(r, last, large);
    for (const CardField& f : unused) ival(r, f, large);  // read and not used
    if (hi == 0) hi = lo;
    if (hi < lo)
        badfieldvalue(r, last, large, "the last id " + fmt_i(hi, 0) + " is below the first id " + fmt_i(lo, 0),
                      "the range holds no id");
    bool firstofdatum = true;
    for (int e = 1; e <= r.ctx.cardcounts.surdef && firstofdatum; ++e)
        if (r.ctx.surfrange.sid[static_cast<std::size_t>(e)] == did) firstofdatum = false;
    noteref(r, *rows.ranges.prop, large, lo, hi);
    groupnote(r, slotgroup(SlotList::Nodes, did));
    const std::int64_t line = r.lineno;
    const std::string card(rtrim(r.card));
    pickrowafterdeck(r, [&r, rows, did, firstofdatum, line, card]() -> const RefRow* {
        const int slot = lastslotof(r, did);
        if (slot == 0 || r.ctx.surftab.seltype[static_cast<std::size_t>(slot)] != kSelDatumBySurface)
            return rangekind(r, rows.ranges, did, card, line);
        if (firstofdatum) return rows.surface;
        const RangeList& list = r.ctx.surfrange;
        for (int e = 1; e <= r.ctx.cardcounts.surdef; ++e)
            if (list.sid[static_cast<std::size_t>(e)] == did) return rangekind(r, rows.ranges, list.first[static_cast<std::size_t>(e)], card, line);
        return &kUnusedRef;
    });
    return rangeentry(r, r.ctx.surfrange, r.ctx.cardcounts.surdef, "SURDEF", did, lo, hi);
}

constexpr DatumRangeRows kDatdefRows{{&kDatdefProp, &kDatdefElem, &kDatdefGrid}, &kDatdefSurface};
constexpr DatumRangeRows kDatdfsRows{{&kDatdfsProp, &kDatdfsElem, &kDatdfsGrid}, &kDatdfsSurface};

Next datdef(DeckReader& r)
{
    return datumrange(r, r.ctx.datumbase, CardField{"DATDEF", 1, 2}, CardField{"DATDEF", 1, 3}, kDatdefRows,
                      {CardField{"DATDEF", 1, 4}, CardField{"DATDEF", 1, 5}});
}

Next datdfs(DeckReader& r)
{
    const int set = refval(r, kDatdfsSet, r.cardbuf.large);
    return datumrange(r, r.ctx.datumbase + set, CardField{"DATDFS", 1, 3}, CardField{"DATDFS", 1, 4}, kDatdfsRows);
}

// A component card of datum `did` (DATDEF1, DATDFS1).
Next datumcomp(DeckReader& r, int did, const RefRow& row)
{
    const std::int64_t line = r.lineno;
    std::size_t note = kNoNote;
    const Next next = compentry(r, r.ctx.surfcomp, r.ctx.cardcounts.surdef1, "SURDEF1", did, row,
                                slotgroup(SlotList::Nodes, did), &note);
    componentuse(r, did, line, note);
    return next;
}

Next datdef1(DeckReader& r)
{
    const bool large = r.cardbuf.large;
    ival(r, CardField{"DATDEF1", 1, 2}, large);  // fields 2 and 3 are read and not used
    ival(r, CardField{"DATDEF1", 1, 3}, large);
    return datumcomp(r, r.ctx.datumbase, kDatdef1Comp);
}

Next datdfs1(DeckReader& r)
{
    const int set = refval(r, kDatdfs1Set, r.cardbuf.large);
    return datumcomp(r, r.ctx.datumbase + set, kDatdfs1Comp);
}

// A DATSUR range refers surfaces to a datum: one that holds only the ids of datums (and no
// SURFACE or SEGMENT card's) refers nothing, an input error found once the deck is read.
// A range that holds no id of any card is named by its row.
void datumsonly(DeckReader& r, const CardField& f, bool large, int first, int last)
{
    const FieldPlace place = fieldplace(r.cardline, fieldposition(f, large), large);
    const std::string head = std::string(rtrim(r.card)) + " on deck line " + fmt_i(r.lineno, 0) + ", " + fieldtext(place) + ":";
    r.afterdeck.push_back([&r, head, first, last] {
        bool surface = false, datum = false;
        for (const auto& [id, card] : r.slotcards) {
            if (id < first || id > last) continue;
            (card.card.rfind("DATUMS", 0) == 0 ? datum : surface) = true;
        }
        if (!datum || surface) return;
        writewarn(r.ctx, "  ");
        writewarn(r.ctx, {" **Error: " + head, "   the range " + fmt_i(first, 0) + (last == first ? "" : " to " + fmt_i(last, 0)) +
                                               " holds datum sets only, no SURFACE or SEGMENT card's id"});
        r.ctx.cardcounts.inputerror = 1;
    });
}

Next datsur(DeckReader& r)
{
    const bool large = r.cardbuf.large;
    const int set = refval(r, kDatsurSet, large);
    const CardField firstf{"DATSUR", 1, 3}, lastf{"DATSUR", 1, 4};
    int first = ival(r, firstf, large), last = ival(r, lastf, large);
    if (last == 0) last = first;
    if (last < first)
        badfieldvalue(r, lastf, large, "the last SID " + fmt_i(last, 0) + " is below the first SID " + fmt_i(first, 0),
                      "the range holds no surface");
    noteref(r, kDatsurSurface, large, first, last);
    datumsonly(r, firstf, large, first, last);
    adddatumlist(r, r.ctx.datumbase + set, first, last);
    return Next::Read;
}

constexpr CardRow kDatumRows[] = {
    {"DATUM", Match::Exact, datum, Large::Star, kDatumSols},
    {"DATUMS", Match::Exact, datumcard_datums, Large::Star, kDatumSols},
    {"DATDEF", Match::Exact, datdef, Large::StarSpaced, kDatumSols},
    {"DATDFS", Match::Exact, datdfs, Large::Star, kDatumSols},
    {"DATDEF1", Match::Exact, datdef1, Large::Star, kDatumSols},
    {"DATDFS1", Match::Exact, datdfs1, Large::Star, kDatumSols},
    {"DATSUR", Match::Exact, datsur, Large::Star, kDatsurSols},
};

constexpr const RefRow* kDatumRefs[] = {&kDatumVcid,  &kDatumsVcid,  &kDatdefProp, &kDatdfsSet,  &kDatdfsProp,
                                        &kDatdef1Comp, &kDatdfs1Set, &kDatdfs1Comp, &kDatsurSet, &kDatsurSurface};
constexpr const WordField* kDatumWords[] = {&kDatumSel, &kDatumMode, &kDatumsSel};

}  // namespace

std::span<const CardRow> datumcards()
{
    return cardforms<kDatumRows>();
}

CardTables datumtables()
{
    return {kDatumRefs, kDatumWords};
}

}  // namespace marvex
