// Elements of meshed surfaces and lenses, kept as element records with their counts.
#include "surface/meshelems.hpp"

#include <cstdint>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/meshaper.hpp"
#include "surface/meshslot.hpp"

namespace marvex {

namespace {

// Marks the ids, stores the record and updates the counters together, so the kept records and
// their counts stay in step. The sign of the owner picks the counter: 5 counts in perslot[5], -3
// in perlens[3].
void keep(RunContext& ctx, const ElemRec& r)
{
    // The run's mesh is part of its model for the deck's fields that name an element or
    // a property (SURMESH field 4 is the property of its elements).
    ctx.modelmarks.props.mark(r.at(4));
    ctx.modelmarks.elems.mark(r.at(3));
    ctx.model.keptrecs.push_back(r);
    ElemCounts& c = ctx.model.elmcnt;
    ++c.total;
    if (r.owner() > 0) ++c.perslot[static_cast<std::size_t>(r.owner())];
    else ++c.perlens[static_cast<std::size_t>(-r.owner())];
}

// Copies by position, so the field order of MeshElem must match the first eight fields of ElemRec.
ElemRec shellrec(const MeshElem& e)
{
    ElemRec r;
    for (int k = 0; k < 8; ++k) r.v[static_cast<std::size_t>(k)] = e[static_cast<std::size_t>(k)];
    return r;
}

void shellline(ChannelTable& io, int unit, const ElemRec& r)
{
    if (r.nn() == 4) io.write(unit, "(A,6I8)", {"CQUAD4  ", r.eid(), r.pid(), r.grid(1), r.grid(2), r.grid(3), r.grid(4)});
    else io.write(unit, "(A,5I8)", {"CTRIA3  ", r.eid(), r.pid(), r.grid(1), r.grid(2), r.grid(3)});
}

// A card line holds eight fields after its name. Element id, property id and six nodes fill the
// first line, which is enough for a CPENTA; the last two nodes of a CHEXA go on a continuation
// line with a blank name field.
void solidline(ChannelTable& io, int unit, const ElemRec& r)
{
    std::vector<FArg> args{r.nn() == 8 ? "CHEXA   " : "CPENTA  ", r.eid(), r.pid()};
    for (int j = 1; j <= 6; ++j) args.emplace_back(r.grid(j));
    io.write(unit, "(A,8I8)", std::span<const FArg>(args));
    if (r.nn() == 8) io.write(unit, "(A,2I8)", {"        ", r.grid(7), r.grid(8)});
}

// A channel of 0 means that nothing is written there.
struct Channels {
    int list = 0, bulk = 0;
};

// The elements of one face in element mode (after its count).
MeshResult faceelements(RunContext& ctx, MeshCall c, int nn, int ne, const Channels& ch)
{
    // The call is taken by value, so the caller's count-mode copy stays as it was. The counts go
    // in as capacities, which meshaper echoes in its trace block when a listing channel is set.
    c.mode = MeshMode::Elements;
    c.gcap = nn;
    c.ecap = ne;
    c.listunit = ch.list;
    c.feaprog = ctx.runcontrol.feaprog;
    c.bulkunit = ch.bulk;
    MeshResult out;
    meshaper(ctx, c, out);
    return out;
}

// Relies on the caller having built the call with MeshMode::Count; the result then carries the two
// counts and empty arrays.
MeshResult meshelems_counted(RunContext& ctx, const MeshCall& c)
{
    MeshResult n;
    meshaper(ctx, c, n);
    return n;
}

// Numbers a whole lens from one base id p, with ne elements per face. For p = 1000 and ne = 50,
// face 1 gets elements 1001 to 1050, face 2 gets 1051 to 1100, and the first layer of solids 1101
// to 1150. The property ids are p for face 1, p + 1 for face 2 and p + 2 for the solids.
void meshelems_lens(RunContext& ctx, int L, const Channels& ch)
{
    const auto ul = static_cast<std::size_t>(L);
    const int p = ctx.lenstab.meshid0[ul], v = ctx.lenstab.meshl[ul];
    const int s1 = lensface(ctx, L, 1);
    MeshCall c1 = meshcall(ctx, s1, MeshMode::Count, p, p, p, ctx.surftab.vcid[static_cast<std::size_t>(s1)]);
    MeshResult n = meshelems_counted(ctx, c1);
    // The ids are checked from the counts before the elements of either face are generated.
    checklensids(ctx, L, n.ngrid, n.nelem);
    const int nn = n.ngrid, ne = n.nelem;
    MeshResult f1 = faceelements(ctx, c1, nn, ne, ch);

    const int s2 = lensface(ctx, L, 2);
    // Face 2 is not counted separately: its ids and capacities use the counts of face 1, so both
    // faces must mesh to the same pattern. Its grids start after gridlayers(ctx, L) layers of nn
    // grids.
    MeshCall c2 = meshcall(ctx, s2, MeshMode::Count, p + gridlayers(ctx, L) * nn, p + ne, p + 1,
                           ctx.surftab.vcid[static_cast<std::size_t>(s2)]);
    MeshResult f2 = faceelements(ctx, c2, nn, ne, ch);

    for (const MeshResult* face : {&f1, &f2}) {
        for (const MeshElem& e : face->elems) {
            ElemRec r = shellrec(e);
            keep(ctx, r);
            if (ch.list > 0) shellline(ctx.io, ch.list, r);
        }
    }
    // Each pass extrudes the face 1 elements into one layer of solids. With v = 0 there are none
    // and the lens keeps its shells alone.
    for (int i = 0; i < v; ++i) {
        for (const MeshElem& e : f1.elems) {
            const int k = e[1];
            ElemRec r;
            // A negative owner marks the record as belonging to a lens; keep uses the sign to
            // choose the counter.
            r.at(1) = -L;
            r.at(2) = 2 * k;
            // The two faces take the first two blocks of ne ids, so layer i starts at block 2 + i.
            // With ne = 50, face element 1001 gives solid 1101 in layer 0 and 1151 in layer 1.
            r.at(3) = e[2] + (2 + i) * ne;
            r.at(4) = p + 2;
            for (int j = 1; j <= k; ++j) {
                // Matching grids of neighbouring layers differ by nn. With nn = 91 and i = 0, face
                // grid 1005 gives bottom node 1005 and top node 1096. The bottom nodes come first,
                // in face order, then the top nodes in the same order.
                r.grid(j) = e[static_cast<std::size_t>(3 + j)] + i * nn;
                r.grid(k + j) = e[static_cast<std::size_t>(3 + j)] + (i + 1) * nn;
            }
            keep(ctx, r);
            if (ch.list > 0) solidline(ctx.io, ch.list, r);
        }
    }
}

void meshelems_surface(RunContext& ctx, int s, const Channels& ch)
{
    const SurfTab& st = ctx.surftab;
    const auto us = static_cast<std::size_t>(s);
    const bool axial = isgrazing(st.geomtype[us]);
    const int p = st.meshid0[us];
    // Grazing surfaces are meshed in their FCID system, the others in their VCID system. The same
    // base id serves for grids, elements and property.
    MeshCall c = meshcall(ctx, s, MeshMode::Count, p, p, p, axial ? st.fcid[us] : st.vcid[us]);
    MeshResult n = meshelems_counted(ctx, c);
    const bool diag = ctx.outopts.diagprt > kDiagNone;
    if (diag) {
        reportlines(ctx, {"", "  Begin MESH of SID=" + fmt_i(st.id[us], 8) + "  #Node=" + fmt_i(n.ngrid, 8) + "  #Elem=" +
                                  fmt_i(n.nelem, 8)});
    }
    MeshResult f = faceelements(ctx, c, n.ngrid, n.nelem, ch);
    if (diag) {
        reportlines(ctx, {"  Done  MESH of SID=" + fmt_i(st.id[us], 8) + "  #Elem=" + fmt_i(n.nelem, 8)});
        ctx.io.writelist(ctx.units.screen, {"  Number of Elements Meshed      =", n.nelem});
    }
    // meshaper has already written the element lines to the open channels, so the records are only
    // kept here.
    for (const MeshElem& e : f.elems) keep(ctx, shellrec(e));
}

}  // namespace

// Lenses are handled before surfaces, and that order fixes the order of the kept records.
void meshelems(RunContext& ctx)
{
    Channels ch;
    if (ctx.iparam[kParamOutmesh] == 1 && ctx.io.isopen(ctx.units.meshtxt)) ch.list = ctx.units.meshtxt;
    if (ctx.io.isopen(ctx.units.slmpbdf)) ch.bulk = ctx.units.slmpbdf;
    const CardCounts& cc = ctx.cardcounts;
    // The loop stops at the card count or the table capacity, whichever is smaller, so the lens
    // table is not read past its end.
    for (int L = 1; L <= cc.lens && L <= kLensCap; ++L)
        if (ctx.lenstab.sel[static_cast<std::size_t>(L)] == kSelMesh) meshelems_lens(ctx, L, ch);
    for (int s = 1; s <= cc.nslot && s <= kSlotCap; ++s)
        if (ctx.surftab.seltype[static_cast<std::size_t>(s)] == kSelMesh) meshelems_surface(ctx, s, ch);
}

}  // namespace marvex
