// Grouping of the node records by owner.
#include "model/nodelist.hpp"

#include <cstdint>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/idtable.hpp"

namespace marvex {

std::vector<NodeRec> loadnodes(RunContext& ctx)
{
    std::vector<NodeRec>& recs = ctx.model.noderecs;
    // The equation-generation values, where a run has them, follow their records.
    std::vector<std::array<double, 3>>& eqn = ctx.model.nodeeqn;
    if (!eqn.empty()) eqn.resize(recs.size());
    NodeCounts& cnt = ctx.model.nodcnt;
    int nslot = ctx.cardcounts.nslot, nlens = ctx.cardcounts.lens;
    bool dropdup = ctx.runcontrol.soltype != SolType::Aero;
    auto group = [&](int owner) -> int {
        if (owner >= 1 && owner <= nslot) return owner;
        if (owner <= -1 && -owner <= nlens) return nslot - owner;
        return -1;  // an owner outside the deck's slots and lenses is dropped
    };
    // Keep flags first (a duplicate is a later record of an owner and grid id), then place
    // the kept records by a counting sort on the owner group.
    std::vector<char> keep(recs.size(), 1);
    std::vector<std::size_t> size(static_cast<std::size_t>(nslot + nlens) + 2, 0);
    bool grouped = true;  // already in owner order with nothing dropped
    int lastgroup = 0;
    // The grid ids each owner group has had so far: a value per id, paged (idtable.hpp).
    std::vector<IdTable<std::uint8_t>> seen(dropdup ? size.size() : 0);
    for (std::size_t r = 0; r < recs.size(); ++r) {
        int g = group(recs[r].owner());
        if (g < 0) {
            keep[r] = 0;
            grouped = false;
            continue;
        }
        if (dropdup) {
            std::uint8_t& had = seen[static_cast<std::size_t>(g)].at(recs[r].gid());
            if (had == 0) {
                had = 1;
            } else {
                keep[r] = 0;
                int owner = recs[r].owner();
                std::string tail = owner > 0 ? "  SID=" + fmt_i(ctx.surftab.id[static_cast<std::size_t>(owner)], 8)
                                             : "  LENID=" + fmt_i(ctx.lenstab.id[static_cast<std::size_t>(-owner)], 8);
                writewarn(ctx, "  **Warning: duplicate model node ignored=" + fmt_i(recs[r].gid(), 8) + tail);
                --cnt.total;
                if (owner > 0) {
                    --cnt.perslot[static_cast<std::size_t>(owner)];
                } else {
                    --cnt.perlens[static_cast<std::size_t>(-owner)];
                }
                grouped = false;
                continue;
            }
        }
        ++size[static_cast<std::size_t>(g) + 1];
        grouped = grouped && g >= lastgroup;
        lastgroup = g;
    }
    if (grouped) {
        std::vector<NodeRec> list = std::move(recs);
        recs.clear();
        return list;
    }
    for (std::size_t g = 1; g < size.size(); ++g) size[g] += size[g - 1];
    std::vector<NodeRec> list(size.back());
    std::vector<std::array<double, 3>> listeqn(eqn.empty() ? 0 : list.size());
    for (std::size_t r = 0; r < recs.size(); ++r) {
        if (!keep[r]) continue;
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
