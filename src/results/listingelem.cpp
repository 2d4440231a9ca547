// Element listing reader: type table, element classification, selection and model copy.
#include "results/listingelem.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/keepelem.hpp"
#include "model/listing_lines.hpp"
#include "model/readinst.hpp"

namespace marvex {

namespace {

constexpr std::string_view kListingElemSubject = "elements       ";

// What the element read made of an element, as the trace prints it: a type the listing does
// not name, a type the engine does not keep, or an element kept.
constexpr int kElemTypeUnknown = -1, kElemNotKept = 0, kElemKept = 1;

// Counts table rows, not distinct type ids: row 1,000,001 stops the run.
constexpr std::size_t kTypeCap = 1000000;

// Packs a into the upper and b into the lower 32 bits, so (2, 5) gives 2 * 2^32 + 5. Going through
// the 32-bit unsigned type keeps a negative b from spreading its sign over the half that holds a.
std::uint64_t listingelem_pairkey(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// ANSYS element types: the 20-node bricks (SOLID90, SOLID95, SOLID186) and the 10-node
// tetrahedra (SOLID87, SOLID92, SOLID187).
bool ansysbrick20(int t) { return in(t, {90, 95, 186}); }
bool ansystet10(int t) { return in(t, {87, 92, 187}); }

// E_i, 1-based.
int E(const ListElem& el, int i) { return el.e[static_cast<std::size_t>(i - 1)]; }
// N_i: the first eight nodes.
int N(const ListElem& el, int i) { return E(el, 4 + i); }

// Takes N numbers, which start at the fifth integer of the element, and replaces whatever corners
// were set before.
void setcorners(ListElem& el, std::initializer_list<int> nodes)
{
    el.nc = 0;
    for (int n : nodes) el.corners[static_cast<std::size_t>(el.nc++)] = N(el, n);
}

// Takes E numbers, unlike setcorners: E13 is the first integer after N8.
void setmid(ListElem& el, std::initializer_list<int> eidx)
{
    el.m = 0;
    for (int i : eidx) el.mid[static_cast<std::size_t>(el.m++)] = E(el, i);
}

enum class ListingElemShape { Tet, Prism, Pyramid, Hex };

// Finds the real shape of a brick from its repeated nodes. Listed as 1 2 3 3 5 5 5 5 it is a
// tetrahedron, as 1 2 3 3 5 6 7 7 a prism and as 1 2 3 4 5 5 5 5 a pyramid. Any other pattern of
// repeats counts as a full brick and keeps its eight nodes.
ListingElemShape brickshape(const ListElem& el)
{
    const bool top = N(el, 5) == N(el, 6) && N(el, 6) == N(el, 7) && N(el, 7) == N(el, 8);
    if (N(el, 3) == N(el, 4) && top) return ListingElemShape::Tet;
    if (N(el, 3) == N(el, 4) && N(el, 5) != N(el, 6) && N(el, 6) != N(el, 7) && N(el, 7) == N(el, 8))
        return ListingElemShape::Prism;
    if (N(el, 3) != N(el, 4) && top) return ListingElemShape::Pyramid;
    return ListingElemShape::Hex;
}

// Keeps one of each group of repeated nodes: a tetrahedron drops N4, which equals N3, and N6 to
// N8, which equal N5.
void brickcorners(ListElem& el, ListingElemShape s)
{
    switch (s) {
    case ListingElemShape::Tet: setcorners(el, {1, 2, 3, 5}); break;
    case ListingElemShape::Prism: setcorners(el, {1, 2, 3, 5, 6, 7}); break;
    case ListingElemShape::Pyramid: setcorners(el, {1, 2, 3, 4, 5}); break;
    case ListingElemShape::Hex: setcorners(el, {1, 2, 3, 4, 5, 6, 7, 8}); break;
    }
}

// The mid-side nodes of a quadratic brick of the given shape, taken from E13..E24.
void brickmid(ListElem& el, ListingElemShape s)
{
    // The order is bottom edges, then vertical edges, then top edges, as the CHEXA, CPENTA and
    // CTETRA cards want it, whereas the listing gives the top edges (E17 to E20) before the
    // vertical ones (E21 to E24). Edges that vanish or coincide in the collapsed shape are left
    // out, such as E15 between N3 and N4 of a prism.
    switch (s) {
    case ListingElemShape::Tet: setmid(el, {13, 14, 16, 21, 22, 23}); break;
    case ListingElemShape::Prism: setmid(el, {13, 14, 16, 21, 22, 23, 17, 18, 20}); break;
    case ListingElemShape::Pyramid: setmid(el, {13, 14, 15, 16, 21, 22, 23, 24}); break;
    case ListingElemShape::Hex: setmid(el, {13, 14, 15, 16, 21, 22, 23, 24, 17, 18, 19, 20}); break;
    }
}

// A quadrilateral that repeats its third node as its fourth is a triangle.
void lineartri(ListElem& el)
{
    if (N(el, 3) == N(el, 4)) {
        setcorners(el, {1, 2, 3});
    } else {
        setcorners(el, {1, 2, 3, 4});
    }
}

void quadratictri(ListElem& el)
{
    // In a collapsed eight-node shell the edge from N3 to N4 has no length, so its mid-side node
    // N7 must coincide with them too. The triangle keeps corners 1, 2, 3 and mid-side nodes 5, 6,
    // 8. For shells the mid-side nodes go into `corners` as well, so nc becomes 6 or 8 while m
    // stays 0.
    if (N(el, 3) == N(el, 4) && N(el, 4) == N(el, 7)) {
        setcorners(el, {1, 2, 3, 5, 6, 8});
    } else {
        setcorners(el, {1, 2, 3, 4, 5, 6, 7, 8});
    }
}

// One small-field card: the name, then eight fields a line, continuation lines starting
// with eight blanks.
void listingelem_writecard(ChannelTable& io, int unit, std::string_view name, const std::vector<int>& fields)
{
    std::string line = padto(name, 8);
    std::size_t onthis = 0;
    for (int v : fields) {
        // The continuation is opened only when a ninth field is waiting, so a card of exactly
        // eight fields has no blank second line. A 20-node CHEXA has 22 fields and takes lines of
        // 8, 8 and 6.
        if (onthis == 8) {
            io.write(unit, line);
            line = std::string(8, ' ');
            onthis = 0;
        }
        line += fmt_i(v, 8);
        ++onthis;
    }
    io.write(unit, line);
}

// The deck's element selections by instance: range entries through the shared range index
// (tags slot * kSelStride + entry), named entries through the component rows.
struct Selections {
    ElemSelect ranges;
    // Per component element row (component, element id): the instances of its rows.
    std::unordered_map<std::uint64_t, std::vector<int>> rows;
    // Per element id: the components that list it (once per row).
    std::unordered_map<int, std::vector<int>> compsof;
    // Per component: the named entries that use it, as (tag, instance), for slots and lenses.
    std::unordered_map<int, std::vector<std::pair<int, int>>> slotnames, lensnames;
};

// Built once before the elements are read, so that each element costs a few look-ups instead of a
// pass over all the deck's entries.
Selections selections(const RunContext& ctx)
{
    Selections s;
    s.ranges = elemselect(ctx);
    const CompTab& tab = ctx.model.comptab;
    // Without components only the range entries can select, and the maps stay empty.
    if (tab.ncomp == 0) return s;
    std::unordered_map<std::string, int> lastcomp;  // name + instance -> last component
    // The line break keeps the name and the instance number from running together. Names are
    // padded to one length on both sides, so the component table and the deck's entries compare
    // equal whatever their trailing blanks.
    auto compkey = [](const std::string& name, int inst) { return name + "\n" + numtext(inst); };
    for (int c = 1; c <= tab.ncomp; ++c) {
        auto uc = static_cast<std::size_t>(c);
        // When a name occurs twice in the same instance, the later component replaces the earlier
        // one.
        lastcomp[compkey(padto(tab.compnam[uc], kNameLen), tab.compinst[uc])] = c;
    }
    auto addnames = [&](const auto& ids, const auto& names, const auto& sets, int count, int nowner,
                        const auto& ownerid, const auto& ownersel, auto& out) {
        for (int e = 1; e <= count; ++e) {
            auto ue = static_cast<std::size_t>(e);
            auto it = lastcomp.find(compkey(padto(names[ue], kNameLen), sets[ue]));
            // An entry that names no known component is passed over here without a message.
            if (it == lastcomp.end()) continue;
            for (int k = 1; k <= nowner; ++k) {
                auto uk = static_cast<std::size_t>(k);
                // Several owners can carry the same id, and each with selection type 4 gets its
                // own tag. Dividing a tag by kSelStride gives the owner back and the remainder
                // gives the entry, which holds only while entry numbers stay below kSelStride.
                if (ownerid[uk] == ids[ue] && ownersel[uk] == 4) out[it->second].push_back({k * kSelStride + e, sets[ue]});
            }
        }
    };
    addnames(ctx.surfcomp.sid, ctx.surfcomp.name, ctx.surfcomp.asmset, ctx.cardcounts.surdef1, ctx.cardcounts.nslot,
             ctx.surftab.id, ctx.surftab.seltype, s.slotnames);
    addnames(ctx.lenscomp.lensid, ctx.lenscomp.name, ctx.lenscomp.asmset, ctx.cardcounts.lendef1, ctx.cardcounts.lens,
             ctx.lenstab.id, ctx.lenstab.sel, s.lensnames);
    for (int r = 1; r <= tab.nelem; ++r) {
        const auto& row = tab.compelem[static_cast<std::size_t>(r)];
        // Rows of components that no slot or lens entry names are dropped, so the maps grow with
        // what the deck uses and not with the whole model.
        if (!s.slotnames.count(row[1]) && !s.lensnames.count(row[1])) continue;
        s.rows[listingelem_pairkey(row[1], row[2])].push_back(row[0]);
        s.compsof[row[2]].push_back(row[1]);
    }
    for (auto& kv : s.compsof) {
        std::sort(kv.second.begin(), kv.second.end());
        // Each component must appear once per element, because listingelem_matches takes the
        // number of rows from `rows`. With two rows for the same component and instance it adds
        // two tags; without this step it would add four.
        kv.second.erase(std::unique(kv.second.begin(), kv.second.end()), kv.second.end());
    }
    return s;
}

// The tags of the entries that select an element of instance `inst`: ranges whose entry
// names that instance, and one per matching component row of the named entries.
void listingelem_matches(const RunContext& ctx, const Selections& s, bool lens, int eid, int pid, int inst,
             std::vector<int>& tags)
{
    // The caller's vector is reused from element to element, so the tags of the previous one must
    // go first.
    tags.clear();
    const RangeIndex& prop = lens ? s.ranges.lensprop : s.ranges.slotprop;
    const RangeIndex& elem = lens ? s.ranges.lenselem : s.ranges.slotelem;
    const auto& sets = lens ? ctx.lensrange.asmset : ctx.surfrange.asmset;
    // Property ranges are searched with the property id and element ranges with the element id. An
    // element hit by both gives two tags, even when they belong to the same slot.
    for (const RangeIndex* r : {&prop, &elem})
        for (int tag : r->find(r == &prop ? pid : eid))
            if (sets[static_cast<std::size_t>(tag % kSelStride)] == inst) tags.push_back(tag);
    auto comps = s.compsof.find(eid);
    if (comps != s.compsof.end()) {
        const auto& names = lens ? s.lensnames : s.slotnames;
        for (int c : comps->second) {
            auto users = names.find(c);
            if (users == names.end()) continue;
            // This look-up cannot fail, since `selections` adds to `rows` and `compsof` together
            // for the same component and element.
            const std::vector<int>& rowinsts = s.rows.at(listingelem_pairkey(c, eid));
            const auto nrows = std::count(rowinsts.begin(), rowinsts.end(), inst);
            for (const auto& [tag, entryinst] : users->second)
                if (entryinst == inst)
                    for (std::int64_t j = 0; j < nrows; ++j) tags.push_back(tag);
        }
    }
    // Sorting puts the tags in order of slot and then entry, so the records do not depend on the
    // order in which the maps were searched.
    std::sort(tags.begin(), tags.end());
}

struct Keeper {
    RunContext& ctx;
    const Selections& sel;
    std::vector<int> tags;

    // Writes one record per matching tag. Shells are matched against the slots only. Other
    // elements are matched twice, first against the lenses and then against the slots, and the
    // slot matches go to temprecs with counts of their own.
    void keep(const ListElem& el, int inst)
    {
        ElemCounts& cnt = ctx.model.elmcnt;
        const SurfTab& st = ctx.surftab;
        const int eid = el.e[0], pid = el.e[2];
        ElemRec rec;
        rec.at(2) = el.nc + el.m;
        rec.at(3) = eid;
        rec.at(4) = pid;
        // The record comes in by value because field 1 is rewritten for each tag; the other fields
        // are the same for all of them.
        auto bothslots = [&](ElemRec r, auto& out, std::vector<int>& perslot, int& total) {
            for (int tag : tags) {
                const int k = tag / kSelStride;
                r.at(1) = k;
                out.push_back(r);
                ++perslot[static_cast<std::size_t>(k)];
                ++total;
                // An element of a segment also belongs to its parent, whose record follows at
                // once. A tag of slot 15 with parent 4 therefore writes two records, raises both
                // slots' counts by one and the total by two.
                if (st.pairing[static_cast<std::size_t>(k)] == kPairSegment) {
                    const int parent = st.pairslot[static_cast<std::size_t>(k)];
                    r.at(1) = parent;
                    out.push_back(r);
                    ++perslot[static_cast<std::size_t>(parent)];
                    ++total;
                }
            }
        };
        if (el.cls == ListElemClass::Shell) {
            for (int j = 0; j < el.nc; ++j) rec.grid(j + 1) = el.corners[static_cast<std::size_t>(j)];
            listingelem_matches(ctx, sel, false, eid, pid, inst, tags);
            bothslots(rec, ctx.model.keptrecs, cnt.perslot, cnt.total);
            return;
        }
        for (int j = 0; j < el.nc; ++j) rec.grid(j + 1) = el.corners[static_cast<std::size_t>(j)];
        // Here the mid-side nodes follow the corners without a gap: a 10-node tetrahedron has them
        // at grids 5 to 10.
        for (int j = 0; j < el.m; ++j) rec.grid(el.nc + j + 1) = el.mid[static_cast<std::size_t>(j)];
        listingelem_matches(ctx, sel, true, eid, pid, inst, tags);
        for (int tag : tags) {
            const int l = tag / kSelStride;
            // Lens numbers are stored negative, which tells these records from the slot records in
            // the same list.
            rec.at(1) = -l;
            ctx.model.keptrecs.push_back(rec);
            ++cnt.perlens[static_cast<std::size_t>(l)];
            ++cnt.total;
        }
        // The slot record has fixed places: corners from field 5 and mid-side nodes from field 13.
        // A 10-node tetrahedron fills fields 5 to 8 and 13 to 18 and leaves 9 to 12 as they were
        // created. The limit of eight corners keeps them out of the mid-side fields.
        ElemRec temp;
        temp.at(2) = el.nc + el.m;
        temp.at(3) = eid;
        temp.at(4) = pid;
        for (int j = 0; j < el.nc && j < 8; ++j) temp.at(5 + j) = el.corners[static_cast<std::size_t>(j)];
        for (int j = 0; j < el.m; ++j) temp.at(13 + j) = el.mid[static_cast<std::size_t>(j)];
        // The lens tags have been used up by now, so the same vector can be refilled.
        listingelem_matches(ctx, sel, false, eid, pid, inst, tags);
        bothslots(temp, ctx.model.temprecs, cnt.tempslot, cnt.temptotal);
    }
};

[[noreturn]] void typelimit(RunContext& ctx, std::size_t count)
{
    const std::string lines[] = {"", "", "     **Error: Number of Elm Types=" + numtext(static_cast<std::int64_t>(count)),
                                 "      is greater than array size =" + numtext(static_cast<std::int64_t>(kTypeCap))};
    stoprun(ctx, lines, ctx.outopts.diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen);
}

}  // namespace

// Sets the class, corners and mid-side nodes from typenum and the listed integers. All results are
// cleared first, so an element can be classified again, and a type that no branch takes ends as
// None with no nodes.
void classifyelem(ListElem& el)
{
    el.cls = ListElemClass::None;
    el.nc = 0;
    el.m = 0;
    el.corners.fill(0);
    el.mid.fill(0);
    const int t = el.typenum;
    if (in(t, {43, 181, 57, 63, 143, 182})) {
        el.cls = t == 182 ? ListElemClass::Axisym : ListElemClass::Shell;
        lineartri(el);
    } else if (in(t, {91, 93, 99, 281, 183})) {
        el.cls = t == 183 ? ListElemClass::Axisym : ListElemClass::Shell;
        quadratictri(el);
    } else if (in(t, {152, 154})) {
        el.cls = ListElemClass::Shell;
        // These types are linear when N6, N7 and N8 are all zero. N5 is not part of the test, so a
        // node there alone does not make the element quadratic.
        if (N(el, 6) == 0 && N(el, 7) == 0 && N(el, 8) == 0) {
            lineartri(el);
        } else {
            quadratictri(el);
        }
    } else if (t == 200) {
        el.cls = ListElemClass::Shell;
        // The first empty place among N4, N5 and N7 decides the node count: N4 empty gives 3, N5
        // empty 4, N7 empty 6, and none empty 8. The order of the tests matters, because a 3-node
        // element has N5 and N7 empty as well.
        if (N(el, 4) == 0) {
            setcorners(el, {1, 2, 3});
        } else if (N(el, 5) == 0) {
            setcorners(el, {1, 2, 3, 4});
        } else if (N(el, 7) == 0) {
            setcorners(el, {1, 2, 3, 4, 5, 6});
        } else {
            setcorners(el, {1, 2, 3, 4, 5, 6, 7, 8});
        }
    } else if (in(t, {45, 70, 185}) || ansysbrick20(t)) {
        el.cls = ListElemClass::Solid;
        const ListingElemShape s = brickshape(el);
        brickcorners(el, s);
        // Mid-side nodes are taken only when E13 to E24 are all present; a single zero among them
        // reduces the element to its corners.
        if (ansysbrick20(t) && std::all_of(el.e.begin() + 12, el.e.end(), [](int v) { return v > 0; }))
            brickmid(el, s);
    } else if (ansystet10(t)) {
        el.cls = ListElemClass::Solid;
        setcorners(el, {1, 2, 3, 4});
        // The six mid-side nodes of a 10-node tetrahedron follow its four corners directly, at E9
        // to E14, and count only when all are positive.
        if (std::all_of(el.e.begin() + 8, el.e.begin() + 14, [](int v) { return v > 0; }))
            setmid(el, {9, 10, 11, 12, 13, 14});
    }
}

// Writes the element as a bulk data card for the model copy. It needs the class and corners that
// classifyelem sets, and writes nothing for an element without a class or with a node count that
// has no card.
void elemtype(ChannelTable& io, int unit, const ListElem& el)
{
    if (el.cls == ListElemClass::None) return;
    std::vector<int> fields = {el.e[0], el.e[2]};
    const int t = el.typenum;
    std::string_view name;
    if (el.cls == ListElemClass::Shell || el.cls == ListElemClass::Axisym) {
        const bool axi = el.cls == ListElemClass::Axisym;
        // The axisymmetric names do not depend on the order of the element: 3 and 6 nodes both
        // give CTRIAX, 4 and 8 both CQUADX.
        switch (el.nc) {
        case 3: name = axi ? "CTRIAX" : "CTRIA3"; break;
        case 4: name = axi ? "CQUADX" : "CQUAD4"; break;
        case 6: name = axi ? "CTRIAX" : "CTRIA6"; break;
        case 8: name = axi ? "CQUADX" : "CQUAD8"; break;
        default: return;
        }
        for (int j = 0; j < el.nc; ++j) fields.push_back(el.corners[static_cast<std::size_t>(j)]);
        listingelem_writecard(io, unit, name, fields);
        return;
    }
    if (ansystet10(t)) {
        // The ten nodes are copied straight from the listing, so a mid-side node listed as 0 is
        // written as 0, although classifyelem then leaves all six out of the element.
        for (int i = 5; i <= 14; ++i) fields.push_back(E(el, i));
        listingelem_writecard(io, unit, "CTETRA", fields);
        return;
    }
    switch (el.nc) {
    case 4: name = "CTETRA"; break;
    case 6: name = "CPENTA"; break;
    case 8: name = "CHEXA"; break;
    default: return;  // pyramids have no card here
    }
    for (int j = 0; j < el.nc; ++j) fields.push_back(el.corners[static_cast<std::size_t>(j)]);
    if (ansysbrick20(t)) {
        // The mid-side nodes as listed, whether or not the element has them all.
        ListElem full = el;
        // The shape is read back from the corner count, which is enough because pyramids have
        // already returned. The work is done on a copy since brickmid overwrites the mid-side
        // nodes.
        brickmid(full, el.nc == 4 ? ListingElemShape::Tet : el.nc == 6 ? ListingElemShape::Prism : ListingElemShape::Hex);
        for (int j = 0; j < full.m; ++j) fields.push_back(full.mid[static_cast<std::size_t>(j)]);
    }
    listingelem_writecard(io, unit, name, fields);
}

// Reads the type table first and then the elements, so the listing must hold them in that order. A
// missing section or an early end of the listing ends the read quietly with what has been kept so
// far.
void readelemout(RunContext& ctx)
{
    const int unit = ctx.units.model;
    ElemCounts& cnt = ctx.model.elmcnt;
    resetelemcounts(ctx);
    cnt.total = 0;
    // The search starts from the top wherever earlier readers left the channel.
    ctx.io.rewind(unit);

    std::string line, next;
    auto nextline = [&]() { return readrecord(ctx, unit, line, kListingWidth); };
    // Leaves the matching line as the current one, so the next read gives the first line after the
    // heading.
    auto search = [&](std::string_view word) {
        while (nextline())
            if (columnsare(line, 2, word)) return true;
        return false;
    };

    // Type ids and their element type numbers; a repeated type id takes its last row.
    std::unordered_map<int, int> types;
    std::size_t ntypes = 0;
    if (!search("TYPE OUTPUT")) return;
    while (true) {
        if (!nextline()) return;
        if (columnsare(line, 2, "END TYPE")) break;
        int id = 0, num = 0;
        // Only an unreadable row stops the run here, whereas the element lines below must also be
        // complete.
        if (readline(line, {id, num}).status == LineRead::Status::Bad) lineerror(ctx, kListingElemSubject, unit, line, kListingWidth);
        if (++ntypes > kTypeCap) typelimit(ctx, ntypes);
        types[id] = num;
    }
    if (!search("ELEMENT OUTPUT")) return;

    const Selections sel = selections(ctx);
    Keeper keeper{ctx, sel, {}};
    const bool copy = ctx.outopts.outnas == Outnas::Debug && ctx.io.isopen(ctx.units.copybdf);
    const bool trace = ctx.outopts.diagprt > kDiagHigh;
    // Elements listed before the first instance line belong to instance 0.
    int inst = 0;
    bool inhand = false;
    ListElem el;
    while (true) {
        if (!inhand && !nextline()) return;
        inhand = false;
        if (columnsare(line, 2, "END ELEMENT")) return;
        if (isinstline(line)) {
            int found = 0;
            if (!readinst(ctx, unit, line, found, next)) return;
            // A path the deck's instance list does not hold selects nothing.
            inst = found == 0 && ctx.asmnames.nasm > 0 ? -1 : found;
            // readinst has already read the line after the instance path. It is taken over here,
            // and the flag keeps the loop from reading past it and losing the first line of an
            // element.
            line = std::move(next);
            inhand = true;
            continue;
        }
        // The element's three lines: 10, 10 and 4 integers.
        el.e.fill(0);
        const std::size_t counts[3] = {10, 10, 4};
        std::size_t at = 0;
        for (int part = 0; part < 3; ++part) {
            // The first of the three lines is already in hand; only the second and third are read
            // here.
            if (part > 0 && !nextline()) return;
            std::vector<FRef> refs;
            for (std::size_t j = 0; j < counts[part]; ++j) refs.emplace_back(el.e[at + j]);
            // Anything short of the full count stops the run, since a missing integer would shift
            // the nodes of the element.
            if (readline(line, refs).status != LineRead::Status::Full) lineerror(ctx, kListingElemSubject, unit, line, kListingWidth);
            at += counts[part];
        }
        // Every element of the listing counts for the deck's fields that name one, whatever
        // its type.
        ctx.modelmarks.props.mark(el.e[2]);
        ctx.modelmarks.elems.mark(el.e[0]);
        // The fourth integer is the listing's own type id, and the table turns it into the element
        // type number that classifyelem knows.
        auto type = types.find(el.e[3]);
        int code = kElemTypeUnknown;
        // The element object is reused, and classifyelem does not run for a type id absent from
        // the table. Without this reset the trace would print the previous element's nodes.
        el.typenum = 0;
        el.cls = ListElemClass::None;
        el.nc = 0;
        el.corners.fill(0);
        if (type != types.end()) {
            el.typenum = type->second;
            classifyelem(el);
            code = el.cls != ListElemClass::None ? kElemKept : kElemNotKept;
        }
        // The copy takes every classified element, whether or not the deck selects it; the
        // selection is applied only in keep.
        if (code == kElemKept && copy) elemtype(ctx.io, ctx.units.copybdf, el);
        if (trace) {
            reportlines(ctx, {fmt("(3X,A,I3,7I9)", {"Elm=", code, el.e[0], el.e[2], el.nc, el.corners[0], el.corners[1],
                                                     el.corners[2], el.corners[3]})});
        }
        if (code == kElemKept) keeper.keep(el, inst);
    }
}

}  // namespace marvex
