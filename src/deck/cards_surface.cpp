// Surface and segment definition cards: SURFACE and SEGMENT open surface slots; SURDEF,
// SEGDEF (id ranges) and SURDEF1, SEGDEF1 (named components) say which FE entities form
// them, each optionally restricted by an assembly selection.
#include <algorithm>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

// Slot of the k-th card of a kind; 0 (a slot no phase reads) when the slots are exhausted,
// which the counting pass has already reported as a limit violation.
std::size_t storedslot(int k)
{
    return k >= 1 && k <= static_cast<int>(kMaxSlots) ? static_cast<std::size_t>(k) : 0;
}

// The long name of the '%' line after a SURFACE card: columns 9 up to the last non-blank
// column at or before 492.
void longname(DeckReader& r, std::size_t slot)
{
    std::string_view line = r.cardbuf.line;
    std::size_t len = 1;
    for (std::size_t col = kFileLen; col >= 10; --col) {
        if (line[col - 1] != ' ') {
            len = col - 8;
            break;
        }
    }
    r.ctx.surftab.longname.set(slot, line.substr(8, len));
    r.ctx.surftab.longnamelen[slot] = static_cast<int>(len);
}

// Line 2 of SURFACE (the grating and name-reference words) and the long-name line.
Next surfacetail(DeckReader& r, std::size_t slot, bool large)
{
    SurfTab& s = r.ctx.surftab;
    wordfield(r, 1, large, gratypewords, s.gratype[slot]);
    wordfield(r, 2, large, namerefwords, s.nameref[slot]);
    if (!isword(r.cardbuf.field(2, large), "NAME")) return Next::Read;
    if (large) {
        if (!nextline(r)) return Next::End;
        if (!starkeyword(r.cardbuf)) return Next::Dispatch;
    }
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    longname(r, slot);
    return Next::Read;
}

Next surfcard_surface(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    SurfTab& s = ctx.surftab;
    bool large = r.cardbuf.large;
    std::size_t slot = storedslot(++r.surfacecards);
    int sid = ival(r, 1, large);
    defineslotid(r, sid, sid);
    setslotid(r, slot, sid);
    s.label.set(slot, r.cardbuf.field(2, large));
    wordfield(r, 3, large, seltypewords, s.seltype[slot]);
    s.vcid[slot] = ival(r, 4, large);
    ctx.maxsurfid = std::max(ctx.maxsurfid, sid);

    if (!large) {
        s.opticid[slot] = blankf(r, 5) ? sid : ival(r, 5);
        wordfield(r, 6, false, signwords, s.sign[slot]);
        s.matid[slot] = surfacematerial(r, slot, false);
        s.matcid[slot] = blankf(r, 8) ? s.vcid[slot] : ival(r, 8);
        if (!nextline(r)) return Next::End;
        if (!smallcontinuation(r.cardbuf)) return Next::Dispatch;
        return surfacetail(r, slot, false);
    }

    if (!nextline(r)) return Next::End;
    if (!largecontinuation(r.cardbuf)) return Next::Dispatch;
    s.opticid[slot] = blankf(r, 1, true) ? sid : ival(r, 1, true);
    wordfield(r, 2, true, signwords, s.sign[slot]);
    s.matid[slot] = surfacematerial(r, slot, true);
    s.matcid[slot] = blankf(r, 4, true) ? s.vcid[slot] : ival(r, 4, true);
    if (!nextline(r)) return Next::End;
    if (!largecontinuation(r.cardbuf)) return Next::Dispatch;
    return surfacetail(r, slot, true);
}

Next segment(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    SurfTab& s = ctx.surftab;
    bool large = r.cardbuf.large;
    int n = ++r.segmentcards;
    std::size_t seg = storedslot(n);
    std::size_t slot = storedslot(std::min(ctx.cardcounts.nsurf, static_cast<int>(kMaxSlots)) + n);
    if (seg == 0) slot = 0;
    int parentsid = ival(r, 1, large);
    int segid = ival(r, 2, large);
    defineslotid(r, segid, segid);
    setslotid(r, slot, segid);
    ctx.segtab.segid[seg] = segid;
    ctx.segtab.parentid[seg] = parentsid;
    s.label.set(slot, r.cardbuf.field(3, large));
    ctx.maxsurfid = std::max(ctx.maxsurfid, segid);
    std::optional<int> seltype = wordcode(r, wordat(r, 4, large), segseltypewords);
    for (int k : slotsof(r, parentsid)) {
        if (k > ctx.cardcounts.nsurf) break;  // only SURFACE slots are parents
        auto sk = static_cast<std::size_t>(k);
        ++s.nseg[sk];
        ctx.segtab.parent[seg] = k;
        if (seltype) s.seltype[slot] = *seltype;
    }
    return Next::Read;
}

}  // namespace

// An id range entry (SURDEF, SEGDEF, SURRB, SEGRB, DATDEF, DATDFS) and its selection.
Next rangeentry(DeckReader& r, RangeList& list, int& count, std::string_view limitname, int sid, int first,
                int last)
{
    const std::size_t e = newentry(r, count, kMaxList, limitname);
    if (e == 0) return passnamelines(r);
    list.sid[e] = sid;
    list.first[e] = first;
    list.last[e] = last;
    list.asmset[e] = 0;
    return followselection(r, list.asmset[e]);
}

// A named-component entry (SURDEF1, SEGDEF1, SURRB1, SEGRB1, DATDEF1, DATDFS1) with its
// name line and selection.
Next compentry(DeckReader& r, CompList& list, int& count, std::string_view limitname, int sid)
{
    const std::size_t e = newentry(r, count, kMaxList, limitname);
    if (e == 0) return passnamelines(r);
    list.sid[e] = sid;
    list.asmset[e] = 0;
    std::string name;
    Next next = namethenselection(r, name, list.asmset[e]);
    if (!name.empty()) list.name.set(e, name);
    return next;
}

// Fields 1-3 of SURDEF, SEGDEF, SURRB, SEGRB: id, first, last; the last id defaults to the
// first when blank (small form) or 0 (large form). The small form reads field 4 too,
// which must be a number.
void rangefields(DeckReader& r, int& sid, int& first, int& last)
{
    bool large = r.cardbuf.large;
    sid = ival(r, 1, large);
    first = ival(r, 2, large);
    last = ival(r, 3, large);
    if (!large) ival(r, 4);
    if (large ? last == 0 : blankf(r, 3)) last = first;
}

namespace {

Next surdef(DeckReader& r)
{
    int sid, first, last;
    rangefields(r, sid, first, last);
    surfacelater(r, r.lineno, sid);
    return rangeentry(r, r.ctx.surfrange, r.ctx.cardcounts.surdef, "SURDEF", sid, first, last);
}

Next surdef1(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    ival(r, 2, large);
    surfacelater(r, r.lineno, sid);
    return compentry(r, r.ctx.surfcomp, r.ctx.cardcounts.surdef1, "SURDEF1", sid);
}

constexpr CardRow kSurfaceRows[] = {
    {"SURFACE", Match::Prefix, surfcard_surface},
    {"SEGMENT", Match::Prefix, segment},
    {"SURDEF", Match::Exact, surdef, Large::StarSpaced},
    {"SEGDEF", Match::Exact, surdef, Large::StarSpaced},
    {"SURDEF1", Match::Exact, surdef1, Large::Star},
    {"SEGDEF1", Match::Exact, surdef1, Large::Star},
};

}  // namespace

std::span<const CardRow> surfacecards()
{
    return cardforms<kSurfaceRows>();
}

CardTables surfacetables()
{
    static constexpr const RefRow* refs[] = {&kSurfaceMaterial};
    return {refs, {}};
}

}  // namespace marvex
