// Node blocks of listing models and their assignment by instance.
#include "model/listing_node.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/keepelem.hpp"
#include "model/listing_lines.hpp"
#include "model/readinst.hpp"

namespace marvex {

namespace {

constexpr std::string_view kListingNodeItem = "nodes";

std::uint64_t key(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

bool listingnode_isheader(std::string_view line) { return columnsare(line, 2, "NODE OUTPUT"); }
bool listingnode_isend(std::string_view line) { return columnsare(line, 2, "END NODE"); }

// Owners listed for a grid id in a sorted (grid id, owner) list.

}  // namespace

ListNodeIndex listnodeindex(const RunContext& ctx, const ElemTable& elemtab,
                            const std::vector<ElemRec>& tmp3dtab)
{
    ListNodeIndex ix;
    ix.base = nodeindex(ctx, elemtab, tmp3dtab);
    // An ANSYS node's three reals are its nodal rotation angles: the displacement exports
    // and the equation writers turn values into the node's own axes with them, in every run.
    ix.keepangles = ctx.runcontrol.feaprog == FeaProg::Ansys;
    const SurfTab& st = ctx.surftab;
    int nslot = ctx.cardcounts.nslot, nlens = ctx.cardcounts.lens;

    std::unordered_map<int, std::vector<int>> slotsofid, lensesofid;
    for (int k = 1; k <= nslot; ++k) slotsofid[st.id[static_cast<std::size_t>(k)]].push_back(k);
    for (int l = 1; l <= nlens; ++l) lensesofid[ctx.lenstab.id[static_cast<std::size_t>(l)]].push_back(l);
    auto slotsof = [&](int id) -> const std::vector<int>& {
        static const std::vector<int> none;
        auto it = slotsofid.find(id);
        return it == slotsofid.end() ? none : it->second;
    };
    auto lensesof = [&](int id) -> const std::vector<int>& {
        static const std::vector<int> none;
        auto it = lensesofid.find(id);
        return it == lensesofid.end() ? none : it->second;
    };

    // Which instances each owner's deck entries name: range entries for PROP, ELEM and NODE
    // selections, name entries for NAME; rigid-body node ranges test the range entries.
    for (int e = 1; e <= ctx.cardcounts.surdef; ++e) {
        auto ue = static_cast<std::size_t>(e);
        for (int k : slotsof(ctx.surfrange.sid[ue])) {
            int sel = st.seltype[static_cast<std::size_t>(k)];
            if (selbyrange(sel)) ix.slotaccept.insert(key(k, ctx.surfrange.asmset[ue]));
            ix.rbaccept.insert(key(k, ctx.surfrange.asmset[ue]));
        }
    }
    for (int e = 1; e <= ctx.cardcounts.surdef1; ++e) {
        auto ue = static_cast<std::size_t>(e);
        for (int k : slotsof(ctx.surfcomp.sid[ue]))
            if (st.seltype[static_cast<std::size_t>(k)] == kSelName) ix.slotaccept.insert(key(k, ctx.surfcomp.asmset[ue]));
    }
    for (int e = 1; e <= ctx.cardcounts.lendef; ++e) {
        auto ue = static_cast<std::size_t>(e);
        for (int l : lensesof(ctx.lensrange.lensid[ue])) {
            int sel = ctx.lenstab.sel[static_cast<std::size_t>(l)];
            if (selbyrange(sel)) ix.lensaccept.insert(key(l, ctx.lensrange.asmset[ue]));
        }
    }
    for (int e = 1; e <= ctx.cardcounts.lendef1; ++e) {
        auto ue = static_cast<std::size_t>(e);
        for (int l : lensesof(ctx.lenscomp.lensid[ue]))
            if (ctx.lenstab.sel[static_cast<std::size_t>(l)] == kSelName) ix.lensaccept.insert(key(l, ctx.lenscomp.asmset[ue]));
    }

    // Named node components: the last component of a name in an instance counts.
    const CompTab& tab = ctx.model.comptab;
    if (tab.ncomp == 0) return ix;
    std::unordered_map<std::string, int> lastcomp;  // name + instance -> component
    auto compkey = [](const std::string& name, int inst) { return name + fmt_i(inst, 12); };
    for (int c = 1; c <= tab.ncomp; ++c) {
        auto uc = static_cast<std::size_t>(c);
        lastcomp[compkey(tab.compnam[uc], tab.compinst[uc])] = c;
    }
    for (int r = 1; r <= tab.nnode; ++r) {
        const auto& row = tab.compnode[static_cast<std::size_t>(r)];
        ix.members.insert(key(row[1], row[2]));
    }
    std::vector<int> kept(static_cast<std::size_t>(nslot) + 1, 0);
    for (ElemView e : elemtab)
        if (e.owner() >= 1 && e.owner() <= nslot) ++kept[static_cast<std::size_t>(e.owner())];
    auto addcomps = [&](const CompList& list, int count, auto takes, auto& comps) {
        for (int e = 1; e <= count; ++e) {
            auto ue = static_cast<std::size_t>(e);
            auto it = lastcomp.find(compkey(padto(list.name[ue], kNameLen), list.asmset[ue]));
            if (it == lastcomp.end()) continue;
            for (int k : slotsof(list.sid[ue]))
                if (takes(k)) comps[key(k, list.asmset[ue])].push_back(it->second);
        }
    };
    auto nameslot = [&](int k) { return st.seltype[static_cast<std::size_t>(k)] == kSelName && kept[static_cast<std::size_t>(k)] == 0; };
    auto rbnameslot = [&](int k) { return st.rbwt[static_cast<std::size_t>(k)] == WeightOpt::Name; };
    addcomps(ctx.surfcomp, ctx.cardcounts.surdef1, nameslot, ix.namecomps);
    addcomps(ctx.surfrbcomp, ctx.cardcounts.surrb1, rbnameslot, ix.rbcomps);
    for (int k = 1; k <= nslot; ++k) {
        if (nameslot(k)) ix.nameslots.push_back(k);
        if (rbnameslot(k)) ix.rbnameslots.push_back(k);
    }
    return ix;
}

void assignnodelist(RunContext& ctx, ListNodeIndex& ix, int gid, int cp, int cd, Vec3 xyz,
                    const std::array<double, 3>& r, int inst, int& slumped)
{
    slumped = 0;
    ctx.modelmarks.grids.mark(gid);
    NodeIndex& base = ix.base;
    NodeCounts& cnt = ctx.model.nodcnt;
    for (int k : base.touched) base.flag[static_cast<std::size_t>(k)] = 0;
    base.touched.clear();
    int n = 0, lastowner = 0;
    auto accepts = [&](const std::unordered_set<std::uint64_t>& set, int owner) {
        return inst == 0 || set.count(key(owner, inst)) != 0;
    };
    auto write = [&](int owner) {
        int slot = owner > 0 ? owner : ctx.lenstab.sid1[static_cast<std::size_t>(-owner)];
        NodeRec rec = slotnoderec(ctx, slot, gid, cp, cd, xyz);
        rec.i[0] = owner;
        writenoderec(ctx, rec);
        if (ix.keepangles) {
            ctx.model.nodeeqn.resize(ctx.model.noderecs.size());
            ctx.model.nodeeqn.back() = r;
        }
        lastowner = owner;
        return rec;
    };
    auto surface = [&](int k) {
        NodeRec rec = write(k);
        if (++n > 1) cnt.sharedflag[static_cast<std::size_t>(k)] = 1;
        return rec;
    };
    auto setflag = [&](int k) {
        base.flag[static_cast<std::size_t>(k)] = 1;
        base.touched.push_back(k);
    };
    auto member = [&](const std::unordered_map<std::uint64_t, std::vector<int>>& comps, int k) {
        auto it = comps.find(key(k, inst));
        if (it == comps.end()) return false;
        for (int c : it->second)
            if (ix.members.count(key(c, gid))) return true;
        return false;
    };

    // A. Element membership: kept elements first; solid elements whose faces may lie on
    // the surface otherwise.
    std::span<const int> kept = base.keptslot.of(gid);
    std::vector<int>& owners = base.work;
    owners.clear();
    for (int k : kept) owners.push_back(k);
    for (int k : base.tempslot.of(gid)) owners.push_back(k);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (int k : owners) {
        if (!accepts(ix.slotaccept, k)) continue;
        bool inkept = std::find(kept.begin(), kept.end(), k) != kept.end();
        if (!inkept && !onslotsurface(ctx, k, cp, xyz)) continue;
        surface(k);
        setflag(k);
    }

    // B. Node ranges: the first range of the slot that holds the id, whatever its instance.
    int prev = 0;
    for (int tag : base.noderange.find(gid)) {
        int k = tag / kSelStride;
        if (k == prev) continue;
        prev = k;
        if (!accepts(ix.slotaccept, k)) continue;
        surface(k);
        setflag(k);
    }

    // B2. Named node components of NAME slots without elements.
    for (int k : ix.nameslots) {
        if (!member(ix.namecomps, k)) continue;
        surface(k);
        setflag(k);
    }

    // C. Rigid-body node ranges of slots weighted by NODE that did not take the node yet.
    prev = 0;
    for (int tag : base.rbrange.find(gid)) {
        int k = tag / kSelStride;
        if (k == prev) continue;
        prev = k;
        if (base.flag[static_cast<std::size_t>(k)] != 0 || !accepts(ix.rbaccept, k)) continue;
        NodeRec rec = surface(k);
        ++cnt.rbextra[static_cast<std::size_t>(k)];
        ++cnt.rbtotal;
        ctx.model.rbnoderecs.push_back(rec.i);
    }

    // C2. Rigid-body node sets named by component: the pair always, a record only when no
    // surface took the node.
    for (int k : ix.rbnameslots) {
        if (base.flag[static_cast<std::size_t>(k)] != 0 || !member(ix.rbcomps, k)) continue;
        ctx.model.rbnamepairs.push_back({k, gid});
        if (n == 0) {
            write(k);
            n = 1;
        }
    }

    // D. Nodes on several surfaces.
    if (n > 1) ++cnt.shared;

    // E. Lenses, through their kept elements only.
    prev = 0;
    for (int l : base.keptlens.of(gid)) {
        if (l == prev) continue;
        prev = l;
        if (accepts(ix.lensaccept, l)) write(-l);
    }

    // F. Slumping onto the surface of the last owner.
    if (n != 0) slumpnode(ctx, base, lastowner, gid, cp, cd, xyz, slumped);
}

void readnodelist(RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab)
{
    resetnodecounts(ctx);
    ctx.model.rbnamepairs.clear();
    int unit = ctx.units.model;
    ctx.io.rewind(unit);
    std::string line, next;
    while (true) {
        if (!readrecord(ctx, unit, line, kListingWidth)) return;
        if (listingnode_isheader(line)) break;
    }
    ListNodeIndex ix = listnodeindex(ctx, elemtab, tmp3dtab);
    bool copy = ctx.outopts.outnas == Outnas::Debug && ctx.io.isopen(ctx.units.copybdf);
    // An equation-generation run needs the angles of every node; other runs take a line
    // without them as a node in global axes.
    const bool eqngen = ix.keepangles && ctx.runcontrol.soltype == SolType::Eqngen;
    int need = eqngen ? 7 : 4;
    int inst = 0;
    bool inhand = false;
    while (true) {
        if (!inhand && !readrecord(ctx, unit, line, kListingWidth)) return;
        inhand = false;
        if (listingnode_isend(line)) return;
        if (isinstline(line)) {
            if (!readinst(ctx, unit, line, inst, next)) return;
            line = next;
            inhand = true;
            continue;
        }
        int gid = 0;
        Vec3 xyz{};
        std::array<double, 3> r{};
        LineRead lr = readline(line, {gid, xyz[0], xyz[1], xyz[2], r[0], r[1], r[2]});
        if (lr.status == LineRead::Status::Bad || (lr.status == LineRead::Status::Short && lr.count < need)) {
            lineerror(ctx, kListingNodeItem, unit, line, kListingWidth);
        }
        if (copy) {
            // The 8-column rule rounds values at its band edges; the node keeps the rounded value.
            std::string fields;
            nfield(ctx, 8, xyz, fields);
            ctx.io.write(ctx.units.copybdf, "GRID    " + fmt_i(gid, 8) + fmt_i(0, 8) + fields.substr(0, 24) + fmt_i(0, 8));
        }
        int slumped = 0;
        assignnodelist(ctx, ix, gid, 0, 0, xyz, r, inst, slumped);
    }
}

}  // namespace marvex
