// Surface and segment definition cards: SURFACE and SEGMENT open surface slots; SURDEF,
// SEGDEF (id ranges) and SURDEF1, SEGDEF1 (named components) say which FE entities form
// them, each optionally restricted by an assembly selection.
//
// The slots and their ids are known before the first card is read (the counting pass of
// readdeck.cpp), so a card that names a surface by its SID finds it wherever its SURFACE or
// SEGMENT card stands. What a range names follows the selection word of its surface
// (SURFACE field 4, SEGMENT field 5): properties, elements or grids, judged once the model
// is read.
#include <algorithm>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/slotrefs.hpp"

namespace marvex {

namespace {

// The fields of the cards, as their pages number them.
constexpr CardField kSurfaceSid{"SURFACE", 1, 2}, kSurfaceLabel{"SURFACE", 1, 3}, kSurfaceVcid{"SURFACE", 1, 5},
    kSurfaceOptic{"SURFACE", 1, 6}, kSurfaceMcid{"SURFACE", 1, 9};
constexpr CardField kSegmentSid{"SEGMENT", 1, 3}, kSegmentLabel{"SEGMENT", 1, 4};

constexpr WordField kSurfaceSel{"SURFACE", 1, 4, &seltypewords}, kSurfaceSign{"SURFACE", 1, 7, &signwords},
    kSurfaceGrating{"SURFACE", 2, 2, &gratypewords}, kSurfaceNameRef{"SURFACE", 2, 3, &namerefwords};
constexpr WordField kSegmentSel{"SEGMENT", 1, 5, &segseltypewords};

// True when vector cases turn their components from the MCID of the surfaces they reach.
template <class List>
bool surfcard_mcidlist(const List& list, int count)
{
    const int n = std::clamp(count, 0, static_cast<int>(kMaxList));
    for (int k = 1; k <= n; ++k)
        if (list.cidkind[static_cast<std::size_t>(k)] == VecFrame::Mcid) return true;
    return false;
}

bool surfcard_mcidvectors(const RunContext& ctx)
{
    return (ctx.distsel.vec == VecSel::Ranges && surfcard_mcidlist(ctx.dvcase, ctx.cardcounts.dvcase)) ||
           (ctx.runcontrol.soltype == SolType::Act && ctx.actctl.vec == VecSel::Ranges &&
            surfcard_mcidlist(ctx.avcase, ctx.cardcounts.avcase));
}

bool surfcard_entrancemcid(const RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    return surfcard_mcidvectors(ctx) || sol == SolType::Dnds || sol == SolType::Bire;
}

// The ray trace of the line of sight (SYSLOS YES without LOSREAD) runs in the types that come
// to the line of sight: every type but those that generate data, and SOL EQNGEN with its
// line-of-sight equations. It takes the index after each surface from its material.
bool surfcard_traced(const RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    if (ctx.sysopt.losflag != 1 || ctx.sysopt.losread == 1) return false;
    return !generatesol(sol) || (sol == SolType::Eqngen && ctx.eqnopt.los == 1);
}

bool surfcard_entrancematerial(const RunContext& ctx)
{
    return opticalpathsol(ctx.runcontrol.soltype) || surfcard_traced(ctx);
}

// SURFACE: the vertex system, the material and the material system. The material and its
// system serve a surface that some lens enters through (the lens's material and crystal
// axes) and, the material, the ray trace of the line of sight; the system also the vector
// cases of the MCID frame. Each note takes the row of its surface once the deck is read.
constexpr RefRow kSurfaceVcidRef{"SURFACE", 1, 5, RefKind::Cord, sols::all, RefMiss::Stop, 0, 0, nullptr,
                                 "the surface's nodes, shape and motion are given in it"};
constexpr RefRow kSurfaceMatRef{"SURFACE", 1, 8, RefKind::Material, sols::all, RefMiss::Stop, -1, 0, surfcard_traced,
                                "the ray trace of the line of sight takes the index after the surface from it"};
constexpr RefRow kSurfaceMatEntrance{"SURFACE", 1, 8, RefKind::Material, sols::all, RefMiss::Stop, -1, 0,
                                     surfcard_entrancematerial, "a lens enters through the surface: it is the lens's material"};
constexpr RefRow kSurfaceMcidRef{"SURFACE", 1, 9, RefKind::Cord, sols::all, RefMiss::Stop, 0, 0, surfcard_mcidvectors,
                                 "the vector cases of the MCID frame turn their components from it"};
constexpr RefRow kSurfaceMcidEntrance{"SURFACE", 1, 9, RefKind::Cord, sols::all, RefMiss::Stop, 0, 0,
                                      surfcard_entrancemcid, "the crystal axes of the lens entering through the surface"};
constexpr RefRow kSegmentParentRef{"SEGMENT", 1, 2, RefKind::Surface, sols::all, RefMiss::Stop, 1, 0, nullptr,
                                   "the segment takes its parent's frame, shape and material"};

// The id fields of the list cards, and their ranges and names.
constexpr RefRow kSurdefSidRef{"SURDEF", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSegdefSidRef{"SEGDEF", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSurdef1SidRef{"SURDEF1", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSegdef1SidRef{"SEGDEF1", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};

constexpr std::string_view kSurfaceNodesNote = "the surface takes its nodes from it";
constexpr RefRow kSurdefProp{"SURDEF", 1, 3, RefKind::Property, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};
constexpr RefRow kSurdefElem{"SURDEF", 1, 3, RefKind::Element, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};
constexpr RefRow kSurdefGrid{"SURDEF", 1, 3, RefKind::Grid, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};
constexpr RefRow kSegdefProp{"SEGDEF", 1, 3, RefKind::Property, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};
constexpr RefRow kSegdefElem{"SEGDEF", 1, 3, RefKind::Element, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};
constexpr RefRow kSegdefGrid{"SEGDEF", 1, 3, RefKind::Grid, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};
constexpr RefRow kSurdef1Comp{"SURDEF1", 2, 2, RefKind::Component, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};
constexpr RefRow kSegdef1Comp{"SEGDEF1", 2, 2, RefKind::Component, sols::all, RefMiss::Stop, 1, 0, nullptr, kSurfaceNodesNote};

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
    wordfield(r, kSurfaceGrating, large, s.gratype[slot]);
    wordfield(r, kSurfaceNameRef, large, s.nameref[slot]);
    if (!isword(fieldof(r, kSurfaceNameRef.at(), large), "NAME")) return Next::Read;
    if (large) {
        if (!nextline(r)) return Next::End;
        if (!starkeyword(r.cardbuf)) return Next::Dispatch;
    }
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    longname(r, slot);
    return Next::Read;
}

// The surface's material and its system: each note takes the row of an entrance surface
// when a lens enters through the surface (LENS field 4, which may stand anywhere).
void notematerials(DeckReader& r, int sid, bool large, std::size_t slot)
{
    SurfTab& s = r.ctx.surftab;
    auto entrance = [&r, sid] {
        const int nlens = std::clamp(r.ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
        for (int l = 1; l <= nlens; ++l)
            if (r.ctx.lenstab.sid1[static_cast<std::size_t>(l)] == sid) return true;
        return false;
    };
    s.matid[slot] = refval(r, kSurfaceMatRef, large);
    pickrowafterdeck(r, [entrance] { return entrance() ? &kSurfaceMatEntrance : &kSurfaceMatRef; });
    if (blankf(r, kSurfaceMcid, large)) {
        s.matcid[slot] = s.vcid[slot];
        return;
    }
    s.matcid[slot] = refval(r, kSurfaceMcidRef, large);
    pickrowafterdeck(r, [entrance] { return entrance() ? &kSurfaceMcidEntrance : &kSurfaceMcidRef; });
}

Next surfcard_surface(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    SurfTab& s = ctx.surftab;
    bool large = r.cardbuf.large;
    std::size_t slot = storedslot(++r.surfacecards);
    int sid = ival(r, kSurfaceSid, large);
    defineslotid(r, sid, sid);
    setslotid(r, slot, sid);
    s.label.set(slot, fieldof(r, kSurfaceLabel, large));
    wordfield(r, kSurfaceSel, large, s.seltype[slot]);
    s.vcid[slot] = refval(r, kSurfaceVcidRef, large);
    ctx.maxsurfid = std::max(ctx.maxsurfid, sid);

    // Fields 6-9: on the card line, or on the large form's '*' line.
    if (large) {
        if (!nextline(r)) return Next::End;
        if (!largecontinuation(r.cardbuf)) return Next::Dispatch;
    }
    s.opticid[slot] = ivalor(r, kSurfaceOptic, large, sid);
    wordfield(r, kSurfaceSign, large, s.sign[slot]);
    notematerials(r, sid, large, slot);
    if (!nextline(r)) return Next::End;
    if (!(large ? largecontinuation(r.cardbuf) : smallcontinuation(r.cardbuf))) return Next::Dispatch;
    return surfacetail(r, slot, large);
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
    int parentsid = refval(r, kSegmentParentRef, large);
    int segid = ival(r, kSegmentSid, large);
    defineslotid(r, segid, segid);
    setslotid(r, slot, segid);
    ctx.segtab.segid[seg] = segid;
    ctx.segtab.parentid[seg] = parentsid;
    s.label.set(slot, fieldof(r, kSegmentLabel, large));
    ctx.maxsurfid = std::max(ctx.maxsurfid, segid);
    std::optional<int> seltype = wordcode(r, kSegmentSel, large);
    for (int k : slotsof(r, parentsid)) {
        if (k > ctx.cardcounts.nsurf) break;  // only SURFACE slots are parents
        auto sk = static_cast<std::size_t>(k);
        ++s.nseg[sk];
        ctx.segtab.parent[seg] = k;
        if (seltype) s.seltype[slot] = *seltype;
    }
    return Next::Read;
}

// The rows of SURDEF and of SEGDEF, which share its handler.
struct RangeCard {
    const RefRow& sid;
    SelectionRows ranges;
};

const RangeCard& rangecard(const DeckReader& r)
{
    static const RangeCard surdef{kSurdefSidRef, {&kSurdefProp, &kSurdefElem, &kSurdefGrid}};
    static const RangeCard segdef{kSegdefSidRef, {&kSegdefProp, &kSegdefElem, &kSegdefGrid}};
    return r.card.rfind("SEG", 0) == 0 ? segdef : surdef;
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
// name line and selection. The name is noted through `row` (the card's line 2 field 2) in
// `group`; a card whose next line is no '%' line gives no name, an input error.
Next compentry(DeckReader& r, CompList& list, int& count, std::string_view limitname, int sid, const RefRow& row,
               std::int64_t group, std::size_t* note)
{
    if (note) *note = kNoNote;
    const std::size_t e = newentry(r, count, kMaxList, limitname);
    if (e == 0) return passnamelines(r);
    list.sid[e] = sid;
    list.asmset[e] = 0;
    const std::int64_t cardline = r.lineno;
    if (!nextline(r)) {
        nocomponentname(r, cardline);
        return Next::End;
    }
    if (r.cardbuf.col1() != '%') {
        nocomponentname(r, cardline);
        return Next::Dispatch;
    }
    const std::string name(r.cardbuf.cols(9, 72));
    list.name.set(e, name);
    noterefat(r, row, r.lineno, fieldplace(1, 1, false), 0, 0);
    r.ctx.deckrefs.notes.back().name = std::string(rtrim(name));
    groupnote(r, group);
    if (note) *note = r.ctx.deckrefs.notes.size() - 1;
    return followselection(r, list.asmset[e]);
}

void nocomponentname(DeckReader& r, std::int64_t cardline)
{
    writewarn(r.ctx, "  ");
    writewarn(r.ctx, {" **Error: " + std::string(rtrim(r.card)) + " on deck line " + fmt_i(cardline, 0) +
                          ": no component name follows it",
                      "   its line 2 is a '%' line with the component's name in columns 9-72"});
    r.ctx.cardcounts.inputerror = 1;
}

// The first and last ids of a range card from its fields `first` and `last`: the last id
// defaults to the first when blank (small form) or 0 (large form). A last id below the first
// gives a range of no id, an input error.
void rangeids(DeckReader& r, const CardField& firstf, const CardField& lastf, int& first, int& last)
{
    const bool large = r.cardbuf.large;
    first = ival(r, firstf, large);
    last = ival(r, lastf, large);
    if (large ? last == 0 : blankf(r, lastf, large)) last = first;
    if (last < first)
        badfieldvalue(r, lastf, large, "the last id " + fmt_i(last, 0) + " is below the first id " + fmt_i(first, 0),
                      "the range holds no id");
}

namespace {

Next surdef(DeckReader& r)
{
    const bool large = r.cardbuf.large;
    const std::string_view card = r.card.rfind("SEG", 0) == 0 ? "SEGDEF" : "SURDEF";
    const RangeCard& rc = rangecard(r);
    int sid = refval(r, rc.sid, large);
    int first = 0, last = 0;
    rangeids(r, CardField{card, 1, 3}, CardField{card, 1, 4}, first, last);
    if (!large) ival(r, CardField{card, 1, 5}, false);  // read and not used
    noteref(r, *rc.ranges.prop, large, first, last);
    groupnote(r, slotgroup(SlotList::Nodes, sid));
    rangekindafterdeck(r, rc.ranges, sid, r.lineno);
    return rangeentry(r, r.ctx.surfrange, r.ctx.cardcounts.surdef, "SURDEF", sid, first, last);
}

// A component list entry of a slot (SURDEF1, SEGDEF1; DATDEF1, DATDFS1): used where the
// slot selects by NAME; otherwise, once the deck is read, the card is ignored with a warning.
}  // namespace

void componentuse(DeckReader& r, int sid, std::int64_t line, std::size_t note)
{
    if (note == kNoNote) return;
    const std::string card(rtrim(r.card));
    RunContext& ctx = r.ctx;
    r.afterdeck.push_back([&r, &ctx, sid, line, card, note] {
        const int slot = lastslotof(r, sid);
        if (slot == 0) {
            ctx.deckrefs.notes[note].row = &kUnusedRef;
            return;
        }
        const int sel = ctx.surftab.seltype[static_cast<std::size_t>(slot)];
        if (sel == kSelName) return;
        ignoredafterdeck(r, card, line,
                         slotnoun(ctx, slot) + " selects by " + std::string(selectionword(sel)) + " (" +
                             selectionfield(ctx, slot) + "), not by named components");
        ctx.deckrefs.notes[note].row = &kUnusedRef;
    });
}

namespace {

Next surdef1(DeckReader& r)
{
    const bool large = r.cardbuf.large;
    const bool seg = r.card.rfind("SEG", 0) == 0;
    const std::string_view card = seg ? "SEGDEF1" : "SURDEF1";
    int sid = refval(r, seg ? kSegdef1SidRef : kSurdef1SidRef, large);
    ival(r, CardField{card, 1, 3}, large);  // read and not used
    const std::int64_t line = r.lineno;
    std::size_t note = kNoNote;
    const Next next = compentry(r, r.ctx.surfcomp, r.ctx.cardcounts.surdef1, "SURDEF1", sid,
                                seg ? kSegdef1Comp : kSurdef1Comp, slotgroup(SlotList::Nodes, sid), &note);
    componentuse(r, sid, line, note);
    return next;
}

constexpr CardRow kSurfaceRows[] = {
    {"SURFACE", Match::Prefix, surfcard_surface},
    {"SEGMENT", Match::Prefix, segment},
    {"SURDEF", Match::Exact, surdef, Large::StarSpaced},
    {"SEGDEF", Match::Exact, surdef, Large::StarSpaced},
    {"SURDEF1", Match::Exact, surdef1, Large::Star},
    {"SEGDEF1", Match::Exact, surdef1, Large::Star},
};

constexpr const RefRow* kSurfaceRefs[] = {
    &kSurfaceVcidRef, &kSurfaceMatRef, &kSurfaceMcidRef, &kSegmentParentRef, &kSurdefSidRef, &kSurdefProp,
    &kSegdefSidRef,   &kSegdefProp,    &kSurdef1SidRef,  &kSurdef1Comp,      &kSegdef1SidRef, &kSegdef1Comp,
};

constexpr const WordField* kSurfaceWords[] = {&kSurfaceSel, &kSurfaceSign, &kSurfaceGrating, &kSurfaceNameRef,
                                              &kSegmentSel};

}  // namespace

std::span<const CardRow> surfacecards()
{
    return cardforms<kSurfaceRows>();
}

CardTables surfacetables()
{
    return {kSurfaceRefs, kSurfaceWords};
}

}  // namespace marvex
