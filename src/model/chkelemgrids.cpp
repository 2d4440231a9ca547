// Element grid ids to node-list positions.
#include "model/chkelemgrids.hpp"

#include <cstdint>
#include <unordered_map>

#include "common/fortran_format.hpp"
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

}  // namespace

void chkelemgrids(RunContext& ctx, ElemTable& elemtab, const std::vector<NodeRec>& nodelist)
{
    // The entry of each grid id per owner, in a table indexed by grid id; a later entry
    // of the same owner and grid wins.
    std::unordered_map<int, IdTable<std::int32_t>> position;
    IdTable<std::int32_t>* table = nullptr;
    int tableowner = 0;
    for (std::size_t i = 0; i < nodelist.size(); ++i) {
        int owner = nodelist[i].owner();
        if (!table || owner != tableowner) {
            table = &position[owner];
            tableowner = owner;
        }
        table->at(nodelist[i].gid()) = static_cast<std::int32_t>(i + 1);
    }
    table = nullptr;
    bool zones = !ctx.model.lenszones.rows.empty();
    NodeGroups groups = zones ? nodegroups(ctx) : NodeGroups{};
    for (ElemRef e : elemtab) {
        int owner = e.owner();
        std::array<std::int32_t, 20> pos{};
        for (int j = 1; j <= e.nn(); ++j) {
            int gid = e.grid(j);
            if (owner < 0 && zones) {
                // Converted CFD lenses number their nodes from 1 within the lens's own
                // entries.
                auto l = static_cast<std::size_t>(-owner);
                std::size_t n = l + 1 < groups.lensstart.size() ? groups.lensstart[l + 1] - groups.lensstart[l] : 0;
                if (gid < 1 || static_cast<std::size_t>(gid) > n) chkelem_notfound(ctx, gid);
                pos[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(groups.lensstart[l]) + gid;
                continue;
            }
            if (!table || owner != tableowner) {
                auto it = position.find(owner);
                if (it == position.end()) chkelem_notfound(ctx, gid);
                table = &it->second;
                tableowner = owner;
            }
            std::int32_t at = table->get(gid);
            if (at == 0) chkelem_notfound(ctx, gid);
            pos[static_cast<std::size_t>(j - 1)] = at;
        }
        for (int j = 1; j <= e.nn(); ++j) e.grid(j) = pos[static_cast<std::size_t>(j - 1)];
    }
}

}  // namespace marvex
