// Grouping of the node records by owner.
#include "model/nodelist.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

#include "common/fortran_format.hpp"
#include "common/hugepages.hpp"
#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/idtable.hpp"

namespace marvex {

namespace {

// What a block of node records holds: whether it is in owner-group order with every owner
// in the deck (and its first and last group), and the range of its grid ids.
struct NodeOrder {
    int first = 0, last = 0;
    bool grouped = true;
    std::int64_t mingid = std::numeric_limits<std::int64_t>::max(), maxgid = -1;
};

// The drop of a further record of an owner for a grid id: its warning, and the counts
// lowered by it.
void dropduplicate(RunContext& ctx, const NodeRec& rec)
{
    NodeCounts& cnt = ctx.model.nodcnt;
    int owner = rec.owner();
    std::string tail = owner > 0 ? "  SID=" + fmt_i(ctx.surftab.id[static_cast<std::size_t>(owner)], 8)
                                 : "  LENID=" + fmt_i(ctx.lenstab.id[static_cast<std::size_t>(-owner)], 8);
    writewarn(ctx, "  **Warning: duplicate model node ignored=" + fmt_i(rec.gid(), 8) + tail);
    --cnt.total;
    if (owner > 0) {
        --cnt.perslot[static_cast<std::size_t>(owner)];
    } else {
        --cnt.perlens[static_cast<std::size_t>(-owner)];
    }
}

// The end of the group of record `from` among n records in group order.
template <class GroupOf>
std::size_t groupend(std::size_t n, std::size_t from, GroupOf groupof)
{
    const int g = groupof(from);
    std::size_t lo = from + 1, hi = n;  // the end lies in [lo, hi]
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (groupof(mid) == g) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// The later records of a group for a grid id the group already has, ascending, where the
// records are in group order and their ids below `span`. A group of many records is taken
// on the cores in fixed blocks: each grid id keeps the key (group, first record of the
// group) that is the largest of its records' keys, so the first record of a group wins
// whatever the order the blocks run in, and a later group's keys pass the earlier's.
template <class GroupOf>
std::vector<std::size_t> groupduplicates(const std::vector<NodeRec>& recs, GroupOf groupof, std::size_t span)
{
    LargeVector<std::uint64_t> key;
    zeroedbyid(key, span);
    auto keyof = [&](std::size_t r) {
        return static_cast<std::uint64_t>(groupof(r)) << 32 | (0xffffffffULL - static_cast<std::uint64_t>(r));
    };
    std::vector<std::size_t> dups;
    for (std::size_t from = 0, to = 0; from < recs.size(); from = to) {
        const int g = groupof(from);
        to = groupend(recs.size(), from, groupof);
        const std::size_t n = to - from;
        // On one core, or for a small group, one pass in record order gives the same.
        if (n < 2 * kRowBlock || rowthreads() == 1) {
            for (std::size_t r = from; r < to; ++r) {
                std::uint64_t& k = key[static_cast<std::size_t>(recs[r].gid())];
                if (k >> 32 == static_cast<std::uint64_t>(g)) {
                    dups.push_back(r);
                } else {
                    k = keyof(r);
                }
            }
            continue;
        }
        forrowblocks(n, [&](std::size_t begin, std::size_t end) {
            for (std::size_t r = from + begin; r < from + end; ++r) {
                std::atomic_ref<std::uint64_t> k(key[static_cast<std::size_t>(recs[r].gid())]);
                const std::uint64_t mine = keyof(r);
                std::uint64_t cur = k.load(std::memory_order_relaxed);
                while (cur < mine && !k.compare_exchange_weak(cur, mine, std::memory_order_relaxed)) {
                }
            }
        });
        const auto found = rowblockparts<std::vector<std::size_t>>(n, [&](std::size_t begin, std::size_t end, std::vector<std::size_t>& mine) {
            for (std::size_t r = from + begin; r < from + end; ++r)
                if (key[static_cast<std::size_t>(recs[r].gid())] != keyof(r)) mine.push_back(r);
        });
        for (const auto& f : found) dups.insert(dups.end(), f.begin(), f.end());
    }
    return dups;
}

}  // namespace

std::vector<NodeRec> loadnodes(RunContext& ctx)
{
    std::vector<NodeRec>& recs = ctx.model.noderecs;
    // The equation-generation values, where a run has them, follow their records.
    std::vector<std::array<double, 3>>& eqn = ctx.model.nodeeqn;
    if (!eqn.empty()) eqn.resize(recs.size());
    int nslot = ctx.cardcounts.nslot, nlens = ctx.cardcounts.lens;
    bool dropdup = ctx.runcontrol.soltype != SolType::Aero;
    auto group = [&](int owner) -> int {
        if (owner >= 1 && owner <= nslot) return owner;
        if (owner <= -1 && -owner <= nlens) return nslot - owner;
        return -1;  // an owner outside the deck's slots and lenses is dropped
    };
    // The order of the records and their grid ids' range, on the cores in fixed blocks.
    const std::size_t n = recs.size();
    const std::vector<NodeOrder> blocks = rowblockparts<NodeOrder>(n, [&](std::size_t begin, std::size_t end, NodeOrder& o) {
        o.first = o.last = group(recs[begin].owner());
        for (std::size_t r = begin; r < end; ++r) {
            const int g = group(recs[r].owner());
            o.grouped = o.grouped && g >= o.last && g >= 1;
            o.last = g;
            o.mingid = std::min<std::int64_t>(o.mingid, recs[r].gid());
            o.maxgid = std::max<std::int64_t>(o.maxgid, recs[r].gid());
        }
    });
    bool grouped = true;  // already in owner order with nothing dropped
    NodeOrder all;
    all.last = 1;
    for (const NodeOrder& o : blocks) {
        grouped = grouped && o.grouped && o.first >= all.last;
        all.last = o.last;
        all.mingid = std::min(all.mingid, o.mingid);
        all.maxgid = std::max(all.maxgid, o.maxgid);
    }
    // Keep flags (a duplicate is a later record of an owner and grid id), made at the
    // first record dropped; then the kept records are placed by a counting sort on the
    // owner group.
    std::vector<char> keep;
    auto drop = [&](std::size_t r) {
        if (keep.empty()) keep.assign(n, 1);
        keep[r] = 0;
    };
    std::vector<std::size_t> size(static_cast<std::size_t>(nslot + nlens) + 2, 0);
    const bool denseids = all.mingid >= 0 && static_cast<std::size_t>(all.maxgid + 1) <= 4 * n + 65536;
    if (dropdup && grouped && denseids) {
        const auto groupof = [&](std::size_t r) { return group(recs[r].owner()); };
        for (std::size_t r : groupduplicates(recs, groupof, static_cast<std::size_t>(all.maxgid + 1))) {
            drop(r);
            dropduplicate(ctx, recs[r]);
            --size[static_cast<std::size_t>(groupof(r)) + 1];
        }
        for (std::size_t r = 0, e = 0; r < n; r = e) {
            e = groupend(n, r, groupof);
            size[static_cast<std::size_t>(groupof(r)) + 1] += e - r;
        }
    } else {
        // The grid ids each owner group has had so far: a value per id, paged (idtable.hpp).
        std::vector<IdTable<std::uint8_t>> seen(dropdup ? size.size() : 0);
        for (std::size_t r = 0; r < n; ++r) {
            int g = group(recs[r].owner());
            if (g < 0) {
                drop(r);
                continue;
            }
            if (dropdup) {
                std::uint8_t& had = seen[static_cast<std::size_t>(g)].at(recs[r].gid());
                if (had != 0) {
                    drop(r);
                    dropduplicate(ctx, recs[r]);
                    continue;
                }
                had = 1;
            }
            ++size[static_cast<std::size_t>(g) + 1];
        }
    }
    if (grouped && keep.empty()) {
        std::vector<NodeRec> list = std::move(recs);
        recs.clear();
        return list;
    }
    for (std::size_t g = 1; g < size.size(); ++g) size[g] += size[g - 1];
    std::vector<NodeRec> list(size.back());
    std::vector<std::array<double, 3>> listeqn(eqn.empty() ? 0 : list.size());
    for (std::size_t r = 0; r < n; ++r) {
        if (!keep.empty() && !keep[r]) continue;
        std::size_t at = size[static_cast<std::size_t>(group(recs[r].owner()))]++;
        list[at] = recs[r];
        if (!eqn.empty()) listeqn[at] = eqn[r];
    }
    recs.clear();
    eqn = std::move(listeqn);
    return list;
}

NodeGroups nodegroups(const RunContext& ctx)
{
    const NodeCounts& cnt = ctx.model.nodcnt;
    NodeGroups g;
    int nslot = ctx.cardcounts.nslot, nlens = ctx.cardcounts.lens;
    g.slotstart.assign(static_cast<std::size_t>(nslot) + 2, 0);
    for (int k = 1; k <= nslot; ++k) {
        g.slotstart[static_cast<std::size_t>(k) + 1] = g.slotstart[static_cast<std::size_t>(k)] +
                                                      static_cast<std::size_t>(cnt.perslot[static_cast<std::size_t>(k)]);
    }
    g.lensstart.assign(static_cast<std::size_t>(nlens) + 2, 0);
    g.lensstart[1] = g.slotstart[static_cast<std::size_t>(nslot) + 1];
    for (int l = 1; l <= nlens; ++l) {
        g.lensstart[static_cast<std::size_t>(l) + 1] = g.lensstart[static_cast<std::size_t>(l)] +
                                                      static_cast<std::size_t>(cnt.perlens[static_cast<std::size_t>(l)]);
    }
    return g;
}

}  // namespace marvex
