// Assignment of model grids to surface slots and lenses.
#include "model/assignnode.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "common/hugepages.hpp"
#include "common/parallel.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "model/keepelem.hpp"
#include "model/slotshape.hpp"

namespace marvex {

namespace {

// The owner lists of every grid id named by the records: `owner` gives a record's owner
// (0 to pass it over) and `grids` the grid ids it names. Records come grouped by owner in
// ascending order, so each list comes out ascending; otherwise the lists are sorted after.
template <class Recs, class Owner, class Grids>
GridOwners ownerlists(const Recs& recs, Owner owner, Grids grids)
{
    GridOwners go;
    // The largest grid id and the number of grid places: an array indexed by id when the
    // ids are dense enough that it costs no more than the lists themselves.
    std::int64_t maxgid = -1;
    std::size_t refs = 0;
    for (const auto& e : recs) {
        if (owner(e) == 0) continue;
        grids(e, [&](int gid) {
            if (gid > maxgid) maxgid = gid;
            ++refs;
        });
    }
    if (refs == 0) return go;
    auto span = static_cast<std::size_t>(maxgid + 1);
    if (maxgid >= 0 && span <= 4 * refs + 65536) {
        go.dense.reserve(span);
        go.dense.resize(span);
    }
    std::size_t lists = go.dense.empty() ? refs : std::min(refs, span);
    LargeVector<int> last;
    LargeVector<std::uint32_t> count;
    last.reserve(lists);
    count.reserve(lists);
    bool grouped = true;
    int prev = 0;
    auto listof = [&](int gid) -> std::uint32_t {
        std::uint32_t& i = gid >= 0 && static_cast<std::size_t>(gid) < go.dense.size() ? go.dense[static_cast<std::size_t>(gid)]
                                                                                       : go.list.at(gid);
        if (i == 0) {
            last.push_back(0);
            count.push_back(0);
            i = static_cast<std::uint32_t>(last.size());
        }
        return i - 1;
    };
    for (const auto& e : recs) {
        int o = owner(e);
        if (o == 0) continue;
        grouped = grouped && o >= prev;
        prev = o;
        grids(e, [&](int gid) {
            std::uint32_t i = listof(gid);
            if (last[i] != o) {
                last[i] = o;
                ++count[i];
            }
        });
    }
    go.start.reserve(count.size() + 1);
    go.start.assign(count.size() + 1, 0);
    for (std::size_t i = 0; i < count.size(); ++i) go.start[i + 1] = go.start[i] + count[i];
    go.owners.reserve(go.start.back());
    go.owners.resize(go.start.back());
    // start[i + 1] serves as list i's fill position while the lists are filled (it starts
    // at list i's first place and ends at its end, where it belongs).
    for (std::size_t i = count.size(); i > 0; --i) go.start[i] = go.start[i - 1];
    std::fill(last.begin(), last.end(), 0);
    for (const auto& e : recs) {
        int o = owner(e);
        if (o == 0) continue;
        grids(e, [&](int gid) {
            std::uint32_t i = go.listno(gid) - 1;
            if (last[i] != o) {
                last[i] = o;
                go.owners[go.start[i + 1]++] = o;
            }
        });
    }
    if (!grouped) {
        // Sort each list and drop repeats, closing the gaps.
        std::uint32_t to = 0;
        for (std::size_t i = 0; i + 1 < go.start.size(); ++i) {
            auto b = go.owners.begin() + go.start[i], e = go.owners.begin() + go.start[i + 1];
            std::sort(b, e);
            auto u = std::unique(b, e);
            std::uint32_t from = go.start[i];
            go.start[i] = to;
            for (auto it = go.owners.begin() + from; it != u; ++it) go.owners[to++] = *it;
        }
        go.start.back() = to;
        go.owners.resize(to);
    }
    return go;
}

// What one block of records names: its grid ids' range, its grid places and its lowest owner.
struct OwnerScan {
    std::int64_t mingid = std::numeric_limits<std::int64_t>::max(), maxgid = -1;
    std::size_t refs = 0;
    int minowner = std::numeric_limits<int>::max();
};

// Marks a grid with one more owner: 0 becomes the owner, another owner kSeveral. The end
// state depends only on the set of owners, not on the order of the marks, so the blocks
// may mark at the same time. True when this mark made the grid one of several owners.
inline bool markowner(int& slot, int o)
{
    std::atomic_ref<int> a(slot);
    int cur = a.load(std::memory_order_relaxed);
    while (cur != o && cur != GridOwners::kSeveral) {
        if (a.compare_exchange_weak(cur, cur == 0 ? o : GridOwners::kSeveral, std::memory_order_relaxed)) return cur != 0;
    }
    return false;
}

// The owner lists as `ownerlists` gives them, built on the cores in fixed blocks of
// records where the grid ids are dense and not negative (nearly every model): each grid's
// one owner goes to `single`; the grid places of the few grids with several owners are
// then gathered in record order and listed as `ownerlists` lists them. Other records go
// to `ownerlists` whole.
template <class Recs, class Owner, class Grids>
GridOwners gridowners(const Recs& recs, Owner owner, Grids grids)
{
    const std::size_t n = recs.size();
    const std::vector<OwnerScan> scans = rowblockparts<OwnerScan>(n, [&](std::size_t begin, std::size_t end, OwnerScan& s) {
        for (std::size_t k = begin; k < end; ++k) {
            const int o = owner(recs[k]);
            if (o == 0) continue;
            s.minowner = std::min(s.minowner, o);
            grids(recs[k], [&](int gid) {
                s.mingid = std::min<std::int64_t>(s.mingid, gid);
                s.maxgid = std::max<std::int64_t>(s.maxgid, gid);
                ++s.refs;
            });
        }
    });
    OwnerScan all;
    for (const OwnerScan& s : scans) {
        all.mingid = std::min(all.mingid, s.mingid);
        all.maxgid = std::max(all.maxgid, s.maxgid);
        all.refs += s.refs;
        all.minowner = std::min(all.minowner, s.minowner);
    }
    if (all.refs == 0) return {};
    const auto span = static_cast<std::size_t>(all.maxgid + 1);
    if (all.mingid < 0 || all.minowner <= 0 || span > 4 * all.refs + 65536) return ownerlists(recs, owner, grids);

    LargeVector<int> single;
    zeroedbyid(single, span);
    const std::vector<char> several = rowblockparts<char>(n, [&](std::size_t begin, std::size_t end, char& any) {
        for (std::size_t k = begin; k < end; ++k) {
            const int o = owner(recs[k]);
            if (o == 0) continue;
            grids(recs[k], [&](int gid) { any = markowner(single[static_cast<std::size_t>(gid)], o) || any; });
        }
    });
    GridOwners go;
    if (std::find(several.begin(), several.end(), 1) != several.end()) {
        // The grid places of the grids with several owners, block by block in record order.
        using Place = std::pair<int, int>;  // owner, grid id
        const auto found = rowblockparts<std::vector<Place>>(n, [&](std::size_t begin, std::size_t end, std::vector<Place>& f) {
            for (std::size_t k = begin; k < end; ++k) {
                const int o = owner(recs[k]);
                if (o == 0) continue;
                grids(recs[k], [&](int gid) {
                    if (single[static_cast<std::size_t>(gid)] == GridOwners::kSeveral) f.emplace_back(o, gid);
                });
            }
        });
        std::vector<Place> places;
        for (const auto& f : found) places.insert(places.end(), f.begin(), f.end());
        go = ownerlists(places, [](const Place& p) { return p.first; }, [](const Place& p, auto add) { add(p.second); });
    }
    go.single = std::move(single);
    return go;
}

template <class Ids>
std::unordered_map<int, std::vector<int>> ownersbyid(const Ids& ids, int n)
{
    std::unordered_map<int, std::vector<int>> map;
    for (int k = 1; k <= n; ++k) map[ids[static_cast<std::size_t>(k)]].push_back(k);
    return map;
}

void assignnode_place(RunContext& ctx, NodeRec& rec, int vcid, int fcid, int cp, const Vec3& xyz)
{
    Vec3 out{}, nat{};
    transpt(ctx, vcid, cp, xyz, out, nat);
    rec.x[kNodeX] = out[0];
    rec.x[kNodeY] = out[1];
    rec.x[kNodeZ] = out[2];
    rec.x[kNodeR] = nat[0];
    rec.x[kNodeTheta] = nat[1];
    // Most surfaces fit in their vertex system: the second transform is then the first.
    if (fcid != vcid) transpt(ctx, fcid, cp, xyz, out, nat);
    rec.x[kNodeFitX] = out[0];
    rec.x[kNodeFitY] = out[1];
    rec.x[kNodeFitZ] = out[2];
    rec.x[kNodeFitR] = nat[0];
    rec.x[kNodeFitTheta] = nat[1];
}

struct Grid {
    int gid, cp, cd;
    Vec3 xyz;
};

// Where one grid's records and counts go: the run's lists, or a block's.
struct NodeTarget {
    std::vector<NodeRec>& recs;
    NodeCounts& cnt;
    std::vector<std::array<std::int32_t, 5>>& rb;
    std::vector<int>& flag;
    std::vector<int>& touched;
    std::vector<int>& work;
};

void emitto(NodeTarget& out, const NodeRec& rec)
{
    out.recs.push_back(rec);
    ++out.cnt.total;
    int owner = rec.owner();
    if (owner > 0) {
        ++out.cnt.perslot[static_cast<std::size_t>(owner)];
    } else {
        ++out.cnt.perlens[static_cast<std::size_t>(-owner)];
    }
}

void emit(RunContext& ctx, const NodeRec& rec)
{
    ctx.model.noderecs.push_back(rec);
    ++ctx.model.nodcnt.total;
    int owner = rec.owner();
    if (owner > 0) {
        ++ctx.model.nodcnt.perslot[static_cast<std::size_t>(owner)];
    } else {
        ++ctx.model.nodcnt.perlens[static_cast<std::size_t>(-owner)];
    }
}

NodeRec slotrecord(RunContext& ctx, int slot, const Grid& g)
{
    NodeRec rec;
    rec.i = {slot, g.gid, g.cp, g.cd, ctx.surftab.vcid[static_cast<std::size_t>(slot)]};
    assignnode_place(ctx, rec, ctx.surftab.vcid[static_cast<std::size_t>(slot)], ctx.surftab.fcid[static_cast<std::size_t>(slot)], g.cp,
          g.xyz);
    return rec;
}

// Rule A.2: a grid of a solid element belongs to the slot when it lies on the slot's
// surface within the slot's tolerance.
bool onsurface(RunContext& ctx, int slot, const Grid& g)
{
    const SurfTab& st = ctx.surftab;
    auto s = static_cast<std::size_t>(slot);
    Vec3 out{}, nat{};
    transpt(ctx, st.vcid[s], g.cp, g.xyz, out, nat);
    SurfValue v = !isgrazing(st.geomtype[s]) ? surfvalue(ctx, slot, out[0], out[1]) : surfvalue(ctx, slot, out[2], nat[1]);
    if (v.miss == ShapeMiss::Outside) return false;
    double against = !isgrazing(st.geomtype[s]) ? out[2] : nat[0];
    return std::fabs(v.value - against) <= st.pretol[s];
}

}  // namespace

NodeIndex nodeindex(const RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab)
{
    NodeIndex ix;
    const SurfTab& st = ctx.surftab;
    int nslot = ctx.cardcounts.nslot;
    auto keptgrids = [](ElemView e, auto add) {
        for (int j = 1; j <= e.nn(); ++j) add(e.grid(j));
    };
    ix.keptslot = gridowners(elemtab, [](ElemView e) { return e.owner() > 0 ? e.owner() : 0; }, keptgrids);
    ix.keptlens = gridowners(elemtab, [](ElemView e) { return e.owner() < 0 ? -e.owner() : 0; }, keptgrids);
    ix.tempslot = gridowners(tmp3dtab, [](const ElemRec& e) { return e.owner(); }, [](const ElemRec& e, auto add) {
        for (int j = 1; j <= 20; ++j)
            if (e.grid(j) != 0) add(e.grid(j));
    });

    auto slots = ownersbyid(st.id, nslot);
    for (int e = 1; e <= ctx.cardcounts.surdef; ++e) {
        auto it = slots.find(ctx.surfrange.sid[static_cast<std::size_t>(e)]);
        if (it == slots.end()) continue;
        for (int k : it->second) {
            if (st.seltype[static_cast<std::size_t>(k)] != kSelNode) continue;
            ix.noderange.add(ctx.surfrange.first[static_cast<std::size_t>(e)], ctx.surfrange.last[static_cast<std::size_t>(e)],
                             k * kSelStride + e);
        }
    }
    for (int e = 1; e <= ctx.cardcounts.surrb; ++e) {
        auto it = slots.find(ctx.surfrb.sid[static_cast<std::size_t>(e)]);
        if (it == slots.end()) continue;
        for (int k : it->second) {
            if (st.rbwt[static_cast<std::size_t>(k)] != WeightOpt::Node) continue;
            ix.rbrange.add(ctx.surfrb.first[static_cast<std::size_t>(e)], ctx.surfrb.last[static_cast<std::size_t>(e)],
                           k * kSelStride + e);
        }
    }
    int nlens = ctx.cardcounts.lens;
    auto lenses = ownersbyid(ctx.lenstab.id, nlens);
    for (int l = 1; l <= nlens; ++l) {
        if (ctx.lenstab.sel[static_cast<std::size_t>(l)] == kSelNode && ctx.lenstab.box[static_cast<std::size_t>(l)] == kLensBoxGiven) {
            ix.boxlens.push_back(l);
        }
    }
    for (int e = 1; e <= ctx.cardcounts.lendef; ++e) {
        auto it = lenses.find(ctx.lensrange.lensid[static_cast<std::size_t>(e)]);
        if (it == lenses.end()) continue;
        for (int l : it->second) {
            auto ul = static_cast<std::size_t>(l);
            if (ctx.lenstab.sel[ul] != kSelNode || ctx.lenstab.box[ul] == kLensBoxGiven) continue;
            ix.lensrange.add(ctx.lensrange.first[static_cast<std::size_t>(e)], ctx.lensrange.last[static_cast<std::size_t>(e)],
                             l * kSelStride + e);
        }
    }
    const auto& rows = ctx.model.lenszones.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ix.zones.add(rows[r][2], rows[r][3], rows[r][0] * kSelStride + static_cast<int>(r) + 1);
    }
    ix.noderange.build();
    ix.rbrange.build();
    ix.lensrange.build();
    ix.zones.build();
    ix.flag.assign(static_cast<std::size_t>(nslot) + 1, 0);
    if (ctx.runcontrol.soltype == SolType::Slump) ix.apertures = aperturetables(ctx);
    return ix;
}

void resetnodecounts(RunContext& ctx)
{
    NodeCounts& c = ctx.model.nodcnt;
    c.total = 0;
    std::fill(c.perslot.begin(), c.perslot.end(), 0);
    std::fill(c.perlens.begin(), c.perlens.end(), 0);
    ctx.model.noderecs.clear();
    ctx.model.nodeeqn.clear();
    ctx.model.rbnoderecs.clear();
}

namespace {

// What assigning one grid found: the owner of its last record, and the number of surface
// records of rules A to C.
struct Assigned {
    int lastowner = 0;
    int n = 0;
};

Assigned assignto(RunContext& ctx, const NodeIndex& ix, NodeTarget to, int gid, int cp, int cd, const Vec3& xyz)
{
    const SurfTab& st = ctx.surftab;
    NodeCounts& cnt = to.cnt;
    ctx.modelmarks.grids.mark(gid);
    const Grid g{gid, cp, cd, xyz};
    for (int k : to.touched) to.flag[static_cast<std::size_t>(k)] = 0;
    to.touched.clear();
    int n = 0;
    int lastowner = 0;
    auto surfacerecord = [&](int k, const NodeRec& rec) {
        emitto(to, rec);
        lastowner = k;
        ++n;
        if (n > 1) cnt.sharedflag[static_cast<std::size_t>(k)] = 1;
    };
    auto setflag = [&](int k) {
        to.flag[static_cast<std::size_t>(k)] = 1;
        to.touched.push_back(k);
    };

    // A. Element membership: kept elements first; solid elements whose faces may lie on the
    // surface otherwise.
    std::span<const int> kept = ix.keptslot.of(gid), temp = ix.tempslot.of(gid);
    std::size_t a = 0, b = 0;
    while (a < kept.size() || b < temp.size()) {
        int k;
        bool inkept;
        if (b >= temp.size() || (a < kept.size() && kept[a] <= temp[b])) {
            k = kept[a++];
            inkept = true;
            if (b < temp.size() && temp[b] == k) ++b;
        } else {
            k = temp[b++];
            inkept = false;
        }
        if (!inkept && !onsurface(ctx, k, g)) continue;
        surfacerecord(k, slotrecord(ctx, k, g));
        setflag(k);
    }

    // B. Node ranges; a segment's grid is also its parent surface's.
    int prev = 0;
    for (int tag : ix.noderange.find(gid)) {
        int k = tag / kSelStride;
        if (k == prev) continue;
        prev = k;
        NodeRec rec = slotrecord(ctx, k, g);
        surfacerecord(k, rec);
        setflag(k);
        auto ks = static_cast<std::size_t>(k);
        if (st.pairing[ks] == kPairSegment) {
            int parent = st.pairslot[ks];
            NodeRec prec = rec;
            prec.i[0] = parent;
            Vec3 out{}, nat{};
            transpt(ctx, st.fcid[static_cast<std::size_t>(parent)], cp, xyz, out, nat);
            prec.x[kNodeFitX] = out[0];
            prec.x[kNodeFitY] = out[1];
            prec.x[kNodeFitZ] = out[2];
            prec.x[kNodeFitR] = nat[0];
            prec.x[kNodeFitTheta] = nat[1];
            emitto(to, prec);
            lastowner = parent;
            setflag(parent);
        }
    }

    // C. Rigid-body node sets of slots weighted by NODE that did not take the grid yet.
    prev = 0;
    for (int tag : ix.rbrange.find(gid)) {
        int k = tag / kSelStride;
        if (k == prev) continue;
        prev = k;
        if (to.flag[static_cast<std::size_t>(k)] != 0) continue;
        NodeRec rec = slotrecord(ctx, k, g);
        surfacerecord(k, rec);
        ++cnt.rbextra[static_cast<std::size_t>(k)];
        ++cnt.rbtotal;
        to.rb.push_back(rec.i);
    }

    // D. Grids on several surfaces.
    if (n > 1) ++cnt.shared;

    // E. Lenses, in the frames of each lens's first surface.
    if (ctx.cardcounts.lens > 0) {
        auto lensrecord = [&](int l) {
            int slot = ctx.lenstab.sid1[static_cast<std::size_t>(l)];
            NodeRec rec = slotrecord(ctx, slot, g);
            rec.i[0] = -l;
            emitto(to, rec);
            lastowner = -l;
        };
        std::vector<int>& owners = to.work;
        if (ctx.model.lenszones.rows.empty()) {
            owners.clear();
            for (int tag : ix.lensrange.find(gid)) owners.push_back(tag / kSelStride);
            for (int l : ix.boxlens) {
                auto ul = static_cast<std::size_t>(l);
                Vec3 out{}, nat{};
                transpt(ctx, ctx.lenstab.boxcid[ul], cp, xyz, out, nat);
                const auto& lo = ctx.lenstab.boxmin[ul];
                const auto& hi = ctx.lenstab.boxmax[ul];
                if (lo[0] <= out[0] && out[0] <= hi[0] && lo[1] <= out[1] && out[1] <= hi[1] && lo[2] <= out[2] &&
                    out[2] <= hi[2]) {
                    owners.push_back(l);
                }
            }
            for (int l : ix.keptlens.of(gid)) {
                if (ctx.lenstab.sel[static_cast<std::size_t>(l)] != kSelNode) owners.push_back(l);
            }
            std::sort(owners.begin(), owners.end());
            owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
            for (int l : owners) lensrecord(l);
        } else {
            for (int tag : ix.zones.find(gid)) lensrecord(tag / kSelStride);
        }
    }

    return {lastowner, n};
}

}  // namespace

void assignnode(RunContext& ctx, NodeIndex& ix, int gid, int cp, int cd, const Vec3& xyz, int& slumped)
{
    slumped = 0;
    const Assigned a = assignto(ctx, ix, {ctx.model.noderecs, ctx.model.nodcnt, ctx.model.rbnoderecs, ix.flag, ix.touched, ix.work},
                                gid, cp, cd, xyz);
    // F. Slumping of the grid onto the surface of its last owner.
    if (a.n != 0) slumpnode(ctx, ix, a.lastowner, gid, cp, cd, xyz, slumped);
}

bool blockassignable(const RunContext& ctx)
{
    if (ctx.runcontrol.soltype == SolType::Slump) return false;
    auto known = [&](int cid) { return findcord(ctx.cordtab, cid) >= 0; };
    for (int s = 1; s <= std::min(ctx.cardcounts.nslot, kSlotCap); ++s) {
        auto us = static_cast<std::size_t>(s);
        if (!known(ctx.surftab.vcid[us]) || !known(ctx.surftab.fcid[us])) return false;
    }
    for (int l = 1; l <= std::min(ctx.cardcounts.lens, kLensCap); ++l) {
        auto ul = static_cast<std::size_t>(l);
        if (ctx.lenstab.sel[ul] == kSelNode && ctx.lenstab.box[ul] == kLensBoxGiven && !known(ctx.lenstab.boxcid[ul])) return false;
        const auto s1 = static_cast<std::size_t>(ctx.lenstab.sid1[ul]);
        if (s1 < 1 || s1 > static_cast<std::size_t>(kSlotCap) || !known(ctx.surftab.vcid[s1]) || !known(ctx.surftab.fcid[s1])) return false;
    }
    return true;
}

void clearnodeblock(const RunContext& ctx, NodeBlock& b)
{
    b.recs.clear();
    b.rb.clear();
    NodeCounts& c = b.counts;
    c.total = c.shared = c.rbtotal = 0;
    for (auto* v : {&c.perslot, &c.perlens, &c.sharedflag, &c.rbextra}) std::fill(v->begin(), v->end(), 0);
    b.flag.assign(static_cast<std::size_t>(std::max(ctx.cardcounts.nslot, 0)) + 1, 0);
    b.touched.clear();
}

bool assignnodein(RunContext& ctx, const NodeIndex& index, NodeBlock& b, int gid, int cp, int cd, const Vec3& xyz)
{
    if (cp != 0 && findcord(ctx.cordtab, cp) < 0) return false;
    assignto(ctx, index, {b.recs, b.counts, b.rb, b.flag, b.touched, b.work}, gid, cp, cd, xyz);
    return true;
}

namespace {

void addnodecounts(RunContext& ctx, const NodeBlock& b)
{
    NodeCounts& c = ctx.model.nodcnt;
    const NodeCounts& d = b.counts;
    ctx.model.rbnoderecs.insert(ctx.model.rbnoderecs.end(), b.rb.begin(), b.rb.end());
    c.total += d.total;
    c.shared += d.shared;
    c.rbtotal += d.rbtotal;
    for (std::size_t k = 0; k < c.perslot.size() && k < d.perslot.size(); ++k) {
        c.perslot[k] += d.perslot[k];
        c.rbextra[k] += d.rbextra[k];
        if (d.sharedflag[k] != 0) c.sharedflag[k] = d.sharedflag[k];
    }
    for (std::size_t k = 0; k < c.perlens.size() && k < d.perlens.size(); ++k) c.perlens[k] += d.perlens[k];
}

}  // namespace

void joinnodes(RunContext& ctx, const NodeBlock& b)
{
    ctx.model.noderecs.insert(ctx.model.noderecs.end(), b.recs.begin(), b.recs.end());
    addnodecounts(ctx, b);
}

void joinnodes(RunContext& ctx, std::span<const NodeBlock> blocks, std::size_t from)
{
    std::vector<NodeRec>& recs = ctx.model.noderecs;
    std::vector<std::size_t> at(blocks.size());
    std::size_t total = from;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        at[b] = total;
        total += blocks[b].recs.size();
    }
    recs.resize(total);
    foreachblock(blocks.size(), [&](std::size_t b) {
        std::copy(blocks[b].recs.begin(), blocks[b].recs.end(), recs.begin() + static_cast<std::ptrdiff_t>(at[b]));
    });
    for (const NodeBlock& b : blocks) addnodecounts(ctx, b);
}

void freenodeblocks(std::span<NodeBlock> blocks)
{
    foreachblock(blocks.size(), [&](std::size_t b) {
        std::vector<NodeRec>().swap(blocks[b].recs);
        std::vector<std::array<std::int32_t, 5>>().swap(blocks[b].rb);
    });
}

void slumpnode(RunContext& ctx, NodeIndex& ix, int lastowner, int gid, int cp, int cd, const Vec3& xyz, int& slumped)
{
    if (ctx.runcontrol.soltype != SolType::Slump) return;
    const SurfTab& st = ctx.surftab;
    const NodeRec& last = ctx.model.noderecs.back();
    int s = lastowner < 0 ? -lastowner : lastowner;
    auto us = static_cast<std::size_t>(s);
    if (st.slumpmode[us] == SlumpMode::None) return;
    if (st.naper[us] + st.nobst[us] > 0 &&
        !insideaperture(ctx, ix.apertures, s, {last.x[kNodeX], last.x[kNodeY], last.x[kNodeZ]}, {last.x[kNodeFitX], last.x[kNodeFitY], last.x[kNodeFitZ]})) {
        return;
    }
    slumped = 1;
    slumpgrid(ctx, gid, cp, cd, xyz, s);
    ++ctx.model.nodcnt.slumped[us];
}

NodeRec slotnoderec(RunContext& ctx, int slot, int gid, int cp, int cd, const Vec3& xyz)
{
    return slotrecord(ctx, slot, Grid{gid, cp, cd, xyz});
}

void writenoderec(RunContext& ctx, const NodeRec& rec)
{
    emit(ctx, rec);
}

bool onslotsurface(RunContext& ctx, int slot, int cp, const Vec3& xyz)
{
    return onsurface(ctx, slot, Grid{0, cp, 0, xyz});
}

}  // namespace marvex
