// Datum cards: the master datum (DATUM) and numbered datum sets (DATUMS) occupy the
// slots after all surfaces and segments; DATDEF, DATDFS, DATDEF1 and DATDFS1 give their
// node selections in the surface lists; DATSUR refers surfaces to a datum.
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

bool datum_blankornone(std::string_view field)
{
    return allblank(field) || isword(field, "NONE");
}

// The common part of a datum slot: no prescribed shape, no fit.
void datumslotdefaults(RunContext& ctx, std::size_t slot)
{
    ctx.surftab.geomtype[slot] = 0;
    ctx.fitopts.fittype[slot] = 0;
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
    std::string_view sel = r.cardbuf.field(1, large);
    if (datum_blankornone(sel)) return Next::Read;
    std::size_t slot = reserved(ctx.cardcounts.nslot);
    SurfTab& s = ctx.surftab;
    wordfield(r, 1, large, datumselwords, s.seltype[slot]);
    s.vcid[slot] = ival(r, 2, large);
    s.opticid[slot] = ival(r, 3, large);
    wordfield(r, 4, large, datummodewords, ctx.datummode);
    setslotid(r, slot, ctx.datumbase);
    s.label.set(slot, "DATUM");
    datumslotdefaults(ctx, slot);
    ctx.datumslot = static_cast<int>(slot);
    adddatumlist(r, ctx.datumbase, 1, large ? 90000000 : 900000000);
    return Next::Read;
}

Next datumcard_datums(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    bool large = r.cardbuf.large;
    std::string_view sel = r.cardbuf.field(3, large);
    if (datum_blankornone(sel)) return Next::Read;
    int j = ++r.datumscards;
    std::size_t slot = reserved(ctx.cardcounts.nslot - ctx.cardcounts.datum - j + 1);
    SurfTab& s = ctx.surftab;
    const int set = ival(r, 1, large);
    defineslotid(r, ctx.datumbase + set, set);
    setslotid(r, slot, ctx.datumbase + set);
    s.label.set(slot, r.cardbuf.field(2, large));
    wordfield(r, 3, large, datumselwords, s.seltype[slot]);
    s.vcid[slot] = ival(r, 4, large);
    datumslotdefaults(ctx, slot);
    return Next::Read;
}

// First and last of a datum range card; a blank or zero last gives the first.
void datumrange(DeckReader& r, int firstfield, int& first, int& last)
{
    bool large = r.cardbuf.large;
    first = ival(r, firstfield, large);
    last = ival(r, firstfield + 1, large);
    if (last == 0) last = first;
}

Next datdef(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int first, last;
    datumrange(r, 1, first, last);
    ival(r, 3, large);
    ival(r, 4, large);
    return rangeentry(r, r.ctx.surfrange, r.ctx.cardcounts.surdef, "SURDEF", r.ctx.datumbase, first, last);
}

Next datdfs(DeckReader& r)
{
    int set = ival(r, 1, r.cardbuf.large);
    int first, last;
    datumrange(r, 2, first, last);
    return rangeentry(r, r.ctx.surfrange, r.ctx.cardcounts.surdef, "SURDEF", r.ctx.datumbase + set, first, last);
}

Next datdef1(DeckReader& r)
{
    bool large = r.cardbuf.large;
    ival(r, 1, large);
    ival(r, 2, large);
    return compentry(r, r.ctx.surfcomp, r.ctx.cardcounts.surdef1, "SURDEF1", r.ctx.datumbase);
}

Next datdfs1(DeckReader& r)
{
    int set = ival(r, 1, r.cardbuf.large);
    return compentry(r, r.ctx.surfcomp, r.ctx.cardcounts.surdef1, "SURDEF1", r.ctx.datumbase + set);
}

Next datsur(DeckReader& r)
{
    int set = ival(r, 1, r.cardbuf.large);
    int first, last;
    datumrange(r, 2, first, last);
    r.datumrefs.push_back({r.lineno, set, first, last});
    adddatumlist(r, r.ctx.datumbase + set, first, last);
    return Next::Read;
}

constexpr CardRow kDatumRows[] = {
    {"DATUM", Match::Exact, datum, Large::Star},
    {"DATUMS", Match::Exact, datumcard_datums, Large::Star},
    {"DATDEF", Match::Exact, datdef, Large::StarSpaced},
    {"DATDFS", Match::Exact, datdfs, Large::Star},
    {"DATDEF1", Match::Exact, datdef1, Large::Star},
    {"DATDFS1", Match::Exact, datdfs1, Large::Star},
    {"DATSUR", Match::Exact, datsur, Large::Star},
};

}  // namespace

std::span<const CardRow> datumcards()
{
    return cardforms<kDatumRows>();
}

CardTables datumtables()
{
    return {};
}

}  // namespace marvex
