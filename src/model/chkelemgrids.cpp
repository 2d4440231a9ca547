// Element grid ids to node-list positions.
#include "model/chkelemgrids.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "common/fortran_format.hpp"
#include "common/hugepages.hpp"
#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/idtable.hpp"
#include "model/nodelist.hpp"

namespace marvex {

namespace {

[[noreturn]] void chkelem_notfound(RunContext& ctx, int gid)
{
    stoprun(ctx, {listdirected({"**Error, cannot find grid=", gid})},
            ctx.outopts.diagprt >= 1 ? StopTo::ScreenAndReport : StopTo::Screen);
}

// The entry of each grid id of one owner: an array indexed by grid id where the owner's
// grid ids are dense, the id table otherwise.
struct OwnerEntries {
    std::int64_t mingid = std::numeric_limits<std::int64_t>::max(), maxgid = -1;
    std::size_t count = 0;
    LargeVector<std::int32_t> flat;
    IdTable<std::int32_t> table;
    bool dense() const { return mingid >= 0 && static_cast<std::size_t>(maxgid + 1) <= 4 * count + 65536; }
    std::int32_t get(int gid) const
    {
        if (flat.empty()) return table.get(gid);
        return gid >= 0 && static_cast<std::size_t>(gid) < flat.size() ? flat[static_cast<std::size_t>(gid)] : 0;
    }
};

// The node list's entries by (owner, grid id) of entry i, 0-based.
template <class OwnerGrid>
void replacegrids(RunContext& ctx, ElemTable& elemtab, std::size_t nentries, OwnerGrid ownergrid)
{
    // The entry of each grid id per owner; a later entry of the same owner and grid wins.
    // The entries come in runs of one owner (the node list is grouped by owner), found on
    // the cores block by block and joined in block order.
    struct Run {
        int owner;
        std::size_t begin, end;
        std::int64_t mingid, maxgid;
    };
    const auto blockruns = rowblockparts<std::vector<Run>>(nentries, [&](std::size_t begin, std::size_t end, std::vector<Run>& runs) {
        for (std::size_t i = begin; i < end; ++i) {
            auto [owner, gid] = ownergrid(i);
            if (runs.empty() || runs.back().owner != owner) runs.push_back({owner, i, i, gid, gid});
            Run& r = runs.back();
            r.end = i + 1;
            r.mingid = std::min<std::int64_t>(r.mingid, gid);
            r.maxgid = std::max<std::int64_t>(r.maxgid, gid);
        }
    });
    std::vector<Run> runs;
    for (const auto& br : blockruns) {
        for (const Run& r : br) {
            if (!runs.empty() && runs.back().owner == r.owner && runs.back().end == r.begin) {
                Run& l = runs.back();
                l.end = r.end;
                l.mingid = std::min(l.mingid, r.mingid);
                l.maxgid = std::max(l.maxgid, r.maxgid);
            } else {
                runs.push_back(r);
            }
        }
    }
    std::unordered_map<int, OwnerEntries> position;
    for (const Run& r : runs) {
        OwnerEntries& t = position[r.owner];
        t.mingid = std::min(t.mingid, r.mingid);
        t.maxgid = std::max(t.maxgid, r.maxgid);
        t.count += r.end - r.begin;
    }
    for (auto& [owner, t] : position) {
        if (!t.dense()) continue;
        zeroedbyid(t.flat, static_cast<std::size_t>(t.maxgid + 1));
    }
    // The arrays on the cores (the largest entry number of a grid is the later entry's,
    // whatever the order of the blocks), the id tables in entry order. On one core the
    // blocks run in order and need no atomic updates.
    const bool onecore = rowthreads() == 1;
    forrowblocks(nentries, [&](std::size_t begin, std::size_t end) {
        OwnerEntries* t = nullptr;
        int towner = 0;
        for (std::size_t i = begin; i < end; ++i) {
            auto [owner, gid] = ownergrid(i);
            if (!t || owner != towner) {
                t = &position.find(owner)->second;
                towner = owner;
            }
            if (t->flat.empty()) continue;
            const auto mine = static_cast<std::int32_t>(i + 1);
            if (onecore) {
                t->flat[static_cast<std::size_t>(gid)] = mine;
                continue;
            }
            std::atomic_ref<std::int32_t> at(t->flat[static_cast<std::size_t>(gid)]);
            std::int32_t cur = at.load(std::memory_order_relaxed);
            while (cur < mine && !at.compare_exchange_weak(cur, mine, std::memory_order_relaxed)) {
            }
        }
    });
    for (const Run& r : runs) {
        OwnerEntries& t = position.find(r.owner)->second;
        if (!t.flat.empty()) continue;
        for (std::size_t i = r.begin; i < r.end; ++i) t.table.at(ownergrid(i).second) = static_cast<std::int32_t>(i + 1);
    }
    const bool zones = !ctx.model.lenszones.rows.empty();
    const NodeGroups groups = zones ? nodegroups(ctx) : NodeGroups{};

    // The grids of element k as entry positions, written back only when every grid has
    // one; otherwise the first grid id without an entry.
    auto replace = [&](std::size_t k, const OwnerEntries*& owned, int& ownedby) -> int {
        ElemRef e = elemtab[k];
        const int owner = e.owner();
        std::array<std::int32_t, 20> pos{};
        for (int j = 1; j <= e.nn(); ++j) {
            const int gid = e.grid(j);
            if (owner < 0 && zones) {
                // Converted CFD lenses number their nodes from 1 within the lens's own
                // entries.
                auto l = static_cast<std::size_t>(-owner);
                std::size_t n = l + 1 < groups.lensstart.size() ? groups.lensstart[l + 1] - groups.lensstart[l] : 0;
                if (gid < 1 || static_cast<std::size_t>(gid) > n) return gid;
                pos[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(groups.lensstart[l]) + gid;
                continue;
            }
            if (!owned || owner != ownedby) {
                auto it = position.find(owner);
                if (it == position.end()) return gid;
                owned = &it->second;
                ownedby = owner;
            }
            std::int32_t at = owned->get(gid);
            if (at == 0) return gid;
            pos[static_cast<std::size_t>(j - 1)] = at;
        }
        for (int j = 1; j <= e.nn(); ++j) e.grid(j) = pos[static_cast<std::size_t>(j - 1)];
        return 0;
    };

    // The elements in fixed blocks over the cores (each element is its own work); the
    // first element in table order with a grid that has no entry stops the run.
    const std::size_t nelem = elemtab.size();
    // Per block, the grid id of its first element with a grid that has no entry, or 0.
    const std::vector<int> badgid = rowblockparts<int>(nelem, [&](std::size_t begin, std::size_t end, int& bad) {
        const OwnerEntries* owned = nullptr;
        int ownedby = 0;
        for (std::size_t k = begin; k < end && bad == 0; ++k) bad = replace(k, owned, ownedby);
    });
    for (int gid : badgid)
        if (gid != 0) chkelem_notfound(ctx, gid);
}

}  // namespace

void chkelemgrids(RunContext& ctx, ElemTable& elemtab, const std::vector<NodeRec>& nodelist)
{
    replacegrids(ctx, elemtab, nodelist.size(), [&](std::size_t i) { return std::pair{nodelist[i].owner(), nodelist[i].gid()}; });
}

void chkelemgrids(RunContext& ctx, ElemTable& elemtab, std::span<const std::array<std::int32_t, 5>> entries)
{
    replacegrids(ctx, elemtab, entries.size(), [&](std::size_t i) { return std::pair{entries[i][0], entries[i][1]}; });
}

}  // namespace marvex
