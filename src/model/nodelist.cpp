// Grouping of the node records by owner.
#include "model/nodelist.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/fortran_format.hpp"
#include "common/hugepages.hpp"
#include "common/parallelblocks.hpp"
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
    std::vector<NodeOrder> blocks((n + kRowBlock - 1) / kRowBlock);
    forrowblocks(n, [&](std::size_t begin, std::size_t end) {
        NodeOrder& o = blocks[begin / kRowBlock];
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
        // In group order, the last group that had a grid id is all there is to know of it.
        LargeVector<int> lastgroup;
        lastgroup.reserve(static_cast<std::size_t>(all.maxgid + 1));
        lastgroup.resize(static_cast<std::size_t>(all.maxgid + 1));
        for (std::size_t r = 0; r < n; ++r) {
            const int g = group(recs[r].owner());
            int& had = lastgroup[static_cast<std::size_t>(recs[r].gid())];
            if (had == g) {
                drop(r);
                dropduplicate(ctx, recs[r]);
                continue;
            }
            had = g;
            ++size[static_cast<std::size_t>(g) + 1];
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
