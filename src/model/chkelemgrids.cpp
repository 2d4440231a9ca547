// Element grid ids to node-list positions.
#include "model/chkelemgrids.hpp"

#include <cstdint>
#include <unordered_map>

#include "common/fortran_format.hpp"
#include "common/parallelblocks.hpp"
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

// The node list's entries by (owner, grid id) of entry i, 0-based.
template <class OwnerGrid>
void replacegrids(RunContext& ctx, ElemTable& elemtab, std::size_t nentries, OwnerGrid ownergrid)
{
    // The entry of each grid id per owner, in a table indexed by grid id; a later entry
    // of the same owner and grid wins.
    std::unordered_map<int, IdTable<std::int32_t>> position;
    IdTable<std::int32_t>* table = nullptr;
    int tableowner = 0;
    for (std::size_t i = 0; i < nentries; ++i) {
        auto [owner, gid] = ownergrid(i);
        if (!table || owner != tableowner) {
            table = &position[owner];
            tableowner = owner;
        }
        table->at(gid) = static_cast<std::int32_t>(i + 1);
    }
    const bool zones = !ctx.model.lenszones.rows.empty();
    const NodeGroups groups = zones ? nodegroups(ctx) : NodeGroups{};

    // The grids of element k as entry positions, written back only when every grid has
    // one; otherwise the first grid id without an entry.
    auto replace = [&](std::size_t k, const IdTable<std::int32_t>*& owned, int& ownedby) -> int {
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
    std::vector<std::size_t> firstbad((nelem + kRowBlock - 1) / kRowBlock, nelem);
    std::vector<int> badgid(firstbad.size(), 0);
    forrowblocks(nelem, [&](std::size_t begin, std::size_t end) {
        const IdTable<std::int32_t>* owned = nullptr;
        int ownedby = 0;
        const std::size_t b = begin / kRowBlock;
        for (std::size_t k = begin; k < end; ++k) {
            if (int gid = replace(k, owned, ownedby); gid != 0) {
                firstbad[b] = k;
                badgid[b] = gid;
                return;
            }
        }
    });
    for (std::size_t b = 0; b < firstbad.size(); ++b)
        if (firstbad[b] < nelem) chkelem_notfound(ctx, badgid[b]);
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
