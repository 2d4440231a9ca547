// Completion and selection of model elements for surface slots and lenses.
#include "model/keepelem.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Owners of each id: the slots (or lenses) that carry it, ascending.
template <class Ids>
std::unordered_map<int, std::vector<int>> keepelem_ownersbyid(const Ids& ids, int n)
{
    // Ids start at element 1. Slots sharing an id gather under it, so if slots 2 and 5 carry id
    // 10, map[10] is {2, 5}.
    std::unordered_map<int, std::vector<int>> map;
    for (int k = 1; k <= n; ++k) map[ids[static_cast<std::size_t>(k)]].push_back(k);
    return map;
}

// The grids a shell keeps: all of them, but only the corners of a six-grid triangle or an
// eight-grid quadrilateral whose card leaves a mid-side grid blank (real models do), so
// that no grid id 0 reaches the element tables; the same rule as for solids.
std::span<const int> keptshellgrids(std::span<const int> grids)
{
    // For sizes other than 6 and 8, ncorner equals the size, so the loop does not run and the
    // grids come back as given. The result is a view into the caller's array, not a copy.
    const std::size_t ncorner = grids.size() == 6 ? 3 : grids.size() == 8 ? 4 : grids.size();
    for (std::size_t j = ncorner; j < grids.size(); ++j)
        if (grids[j] <= 0) return grids.first(ncorner);
    return grids;
}

// std::merge needs both inputs ascending and keeps the output so. Nothing is filtered out: a slot
// matched through range entries 3 and 7 gives two tags, and so two records of the same element.
void mergetags(std::span<const int> a, std::span<const int> b, std::vector<int>& out)
{
    out.clear();
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}

}  // namespace

// Turns the range tables into lookups by property or element id. An entry names a surface or lens
// id, so it is added once for each slot or lens carrying that id; entries whose id has no owner
// are passed over. The result points into ctx, which must outlive it.
ElemSelect elemselect(const RunContext& ctx)
{
    ElemSelect sel;
    const SurfTab& st = ctx.surftab;
    auto slots = keepelem_ownersbyid(st.id, ctx.cardcounts.nslot);
    for (int e = 1; e <= ctx.cardcounts.surdef; ++e) {
        auto it = slots.find(ctx.surfrange.sid[static_cast<std::size_t>(e)]);
        if (it == slots.end()) continue;
        for (int k : it->second) {
            // Slot 12 and entry 34 give 120034, and dividing by kSelStride gives back 12. This
            // holds only while entry numbers stay below 10000.
            int tag = k * kSelStride + e;
            auto first = ctx.surfrange.first[static_cast<std::size_t>(e)], last = ctx.surfrange.last[static_cast<std::size_t>(e)];
            // The selection type belongs to the slot, not to the range entry, so one entry can be
            // a property range for one slot and an element range for another.
            if (st.seltype[static_cast<std::size_t>(k)] == kSelProp) sel.slotprop.add(first, last, tag);
            if (st.seltype[static_cast<std::size_t>(k)] == kSelElem) sel.slotelem.add(first, last, tag);
        }
    }
    auto lenses = keepelem_ownersbyid(ctx.lenstab.id, ctx.cardcounts.lens);
    for (int e = 1; e <= ctx.cardcounts.lendef; ++e) {
        auto it = lenses.find(ctx.lensrange.lensid[static_cast<std::size_t>(e)]);
        if (it == lenses.end()) continue;
        for (int l : it->second) {
            int tag = l * kSelStride + e;
            auto first = ctx.lensrange.first[static_cast<std::size_t>(e)], last = ctx.lensrange.last[static_cast<std::size_t>(e)];
            if (ctx.lenstab.sel[static_cast<std::size_t>(l)] == kSelProp) sel.lensprop.add(first, last, tag);
            if (ctx.lenstab.sel[static_cast<std::size_t>(l)] == kSelElem) sel.lenselem.add(first, last, tag);
        }
    }
    // The indexes are built once the last range has been added and before sel is handed out for
    // lookups.
    sel.slotprop.build();
    sel.slotelem.build();
    sel.lensprop.build();
    sel.lenselem.build();
    sel.marks = &ctx.modelmarks;
    return sel;
}

// The counts are filled with zeros rather than cleared, because keepinto indexes them by slot or
// lens number and relies on their length.
void resetelemcounts(RunContext& ctx)
{
    ElemCounts& c = ctx.model.elmcnt;
    std::fill(c.perslot.begin(), c.perslot.end(), 0);
    std::fill(c.perlens.begin(), c.perlens.end(), 0);
    std::fill(c.tempslot.begin(), c.tempslot.end(), 0);
    c.temptotal = 0;
    ctx.model.keptrecs.clear();
    ctx.model.temprecs.clear();
}

namespace {

// Where one element's records and counts go: the run's lists, or a block's.
struct KeepTarget {
    // The members are references, so passing a KeepTarget by value still changes the caller's
    // lists and counts.
    ElemTable& kept;
    std::vector<ElemRec>& temp;
    ElemCounts& cnt;
    std::vector<int>& tags;
};

// The common path of keepelement and keepelementin: mark the ids, settle the mid-side grids, then
// write one record per matching tag. Shells go to slots as kept records; other classes go to
// lenses as kept records and to slots as temporary ones.
void keepinto(const SurfTab& st, const ElemSelect& sel, KeepTarget out, ElemClass cls, int eid, int pid,
              std::span<const int> corners, std::array<int, 12> mid, int nmidneed)
{
    ElemCounts& cnt = out.cnt;
    // Marking comes before selection, so an element that no slot or lens selects still leaves its
    // property and id marked.
    if (sel.marks) {
        sel.marks->props.mark(pid);
        sel.marks->elems.mark(eid);
    }
    int nmid = 0;
    if (cls == ElemClass::Shell) corners = keptshellgrids(corners);
    if (cls != ElemClass::Shell) {
        nmid = static_cast<int>(std::count_if(mid.begin(), mid.end(), [](int g) { return g > 0; }));
        // A partial mid-side set is dropped whole. With 4 corners and nmidneed 6, five mid-side
        // grids leave a 4-grid element, while six give a count of 10.
        if (nmid != nmidneed) {
            mid.fill(0);
            nmid = 0;
        }
    }
    int ncorner = static_cast<int>(corners.size());
    ElemRec kept;
    kept.at(2) = ncorner + nmid;
    kept.at(3) = eid;
    kept.at(4) = pid;
    int j = 1;
    for (int g : corners) kept.grid(j++) = g;
    // Blank positions are skipped, so the mid-side grids follow the corners without gaps. For
    // shells nmid stays 0, so their callers must pass no mid-side grids, or more grids would be
    // written than field 2 counts.
    for (int g : mid)
        if (g > 0) kept.grid(j++) = g;

    std::vector<int>& tags = out.tags;
    if (cls == ElemClass::Shell) {
        mergetags(sel.slotprop.find(pid), sel.slotelem.find(eid), tags);
        for (int tag : tags) {
            int k = tag / kSelStride;
            kept.at(1) = k;
            out.kept.push_back(kept);
            ++cnt.perslot[static_cast<std::size_t>(k)];
            ++cnt.total;
            // A segment's element is also recorded for its parent slot. If slot 5 has parent 2,
            // one tag writes records for owners 5 and 2 and raises total by 2. Field 1 is set anew
            // for the next tag, so the parent's number does not carry over.
            if (st.pairing[static_cast<std::size_t>(k)] == kPairSegment) {
                int parent = st.pairslot[static_cast<std::size_t>(k)];
                kept.at(1) = parent;
                out.kept.push_back(kept);
                ++cnt.perslot[static_cast<std::size_t>(parent)];
                ++cnt.total;
            }
        }
        return;
    }

    mergetags(sel.lensprop.find(pid), sel.lenselem.find(eid), tags);
    for (int tag : tags) {
        int l = tag / kSelStride;
        // Lens owners are stored negated, which tells them from slot owners in the same table.
        kept.at(1) = -l;
        out.kept.push_back(kept);
        ++cnt.perlens[static_cast<std::size_t>(l)];
        ++cnt.total;
    }

    mergetags(sel.slotprop.find(pid), sel.slotelem.find(eid), tags);
    if (tags.empty()) return;
    // Unlike the kept record, the temporary one has fixed places: corners from field 5, at most
    // eight, and the 12 mid-side positions from field 13, with blanks left in place.
    ElemRec temp;
    temp.at(2) = ncorner + nmid;
    temp.at(3) = eid;
    temp.at(4) = pid;
    for (int c = 0; c < ncorner && c < 8; ++c) temp.at(5 + c) = corners[static_cast<std::size_t>(c)];
    for (int m = 0; m < 12; ++m) temp.at(13 + m) = mid[static_cast<std::size_t>(m)];
    for (int tag : tags) {
        int k = tag / kSelStride;
        temp.at(1) = k;
        out.temp.push_back(temp);
        ++cnt.tempslot[static_cast<std::size_t>(k)];
        ++cnt.temptotal;
        if (st.pairing[static_cast<std::size_t>(k)] == kPairSegment) {
            int parent = st.pairslot[static_cast<std::size_t>(k)];
            temp.at(1) = parent;
            out.temp.push_back(temp);
            ++cnt.tempslot[static_cast<std::size_t>(parent)];
            ++cnt.temptotal;
        }
    }
}

void addcounts(std::vector<int>& to, const std::vector<int>& from)
{
    // Stops at the shorter list, so counts beyond the end of either are ignored.
    for (std::size_t k = 0; k < to.size() && k < from.size(); ++k) to[k] += from[k];
}

}  // namespace

// Uses sel.tags as its work list, so one ElemSelect must not serve two calls at the same time.
void keepelement(RunContext& ctx, ElemSelect& sel, ElemClass cls, int eid, int pid,
                 std::span<const int> corners, std::array<int, 12> mid, int nmidneed)
{
    keepinto(ctx.surftab, sel, {ctx.model.keptrecs, ctx.model.temprecs, ctx.model.elmcnt, sel.tags}, cls, eid, pid, corners,
             mid, nmidneed);
}

// The total is zeroed here too, unlike in resetelemcounts, because joinkept adds it to the run's
// total.
void clearkept(KeptBlock& b)
{
    b.kept.clear();
    b.temp.clear();
    ElemCounts& c = b.counts;
    std::fill(c.perslot.begin(), c.perslot.end(), 0);
    std::fill(c.perlens.begin(), c.perlens.end(), 0);
    std::fill(c.tempslot.begin(), c.tempslot.end(), 0);
    c.total = 0;
    c.temptotal = 0;
}

// The work list is the block's own, which lets several blocks share one const ElemSelect.
void keepelementin(const SurfTab& st, const ElemSelect& sel, KeptBlock& b, ElemClass cls, int eid, int pid,
                   std::span<const int> corners, std::array<int, 12> mid, int nmidneed)
{
    keepinto(st, sel, {b.kept, b.temp, b.counts, b.tags}, cls, eid, pid, corners, mid, nmidneed);
}

namespace {

void addblockcounts(RunContext& ctx, const KeptBlock& b)
{
    ElemCounts& c = ctx.model.elmcnt;
    addcounts(c.perslot, b.counts.perslot);
    addcounts(c.perlens, b.counts.perlens);
    addcounts(c.tempslot, b.counts.tempslot);
    c.total += b.counts.total;
    c.temptotal += b.counts.temptotal;
}

}  // namespace

void joinkept(RunContext& ctx, const KeptBlock& b)
{
    // keepinto raises a count with each record it adds, so two zero totals mean that both lists
    // are empty.
    if (b.counts.total == 0 && b.counts.temptotal == 0) return;
    ctx.model.keptrecs.append(b.kept);
    ctx.model.temprecs.insert(ctx.model.temprecs.end(), b.temp.begin(), b.temp.end());
    addblockcounts(ctx, b);
}

// Kept and temporary records are separate lists, so appending the kept ones of all blocks first
// leaves the order within each list unchanged. The blocks are not emptied; joining one twice would
// double its records and counts.
void joinkept(RunContext& ctx, std::span<const KeptBlock* const> blocks)
{
    std::vector<const ElemTable*> kept;
    kept.reserve(blocks.size());
    for (const KeptBlock* b : blocks) kept.push_back(&b->kept);
    ctx.model.keptrecs.append(kept);
    for (const KeptBlock* b : blocks) {
        if (b->counts.total == 0 && b->counts.temptotal == 0) continue;
        ctx.model.temprecs.insert(ctx.model.temprecs.end(), b->temp.begin(), b->temp.end());
        addblockcounts(ctx, *b);
    }
}

}  // namespace marvex
