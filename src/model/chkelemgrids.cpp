// Element grid ids to node-list positions.
#include "model/chkelemgrids.hpp"

#include <cstdint>
#include <unordered_map>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "model/nodelist.hpp"

namespace marvex {

namespace {

std::uint64_t key(int owner, int gid)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(owner)) << 32) | static_cast<std::uint32_t>(gid);
}

[[noreturn]] void notfound(RunContext& ctx, int gid)
{
    stoprun(ctx, {listdirected({"**Error, cannot find grid=", gid})},
            ctx.outopts.diagprt >= 1 ? StopTo::ScreenAndReport : StopTo::Screen);
}

}  // namespace

void chkelemgrids(RunContext& ctx, std::vector<ElemRec>& elemtab, const std::vector<NodeRec>& nodelist)
{
    // The entry of each (owner, grid id); a later entry of the same pair wins.
    std::unordered_map<std::uint64_t, std::int32_t> position;
    position.reserve(nodelist.size());
    for (std::size_t i = 0; i < nodelist.size(); ++i) {
        position[key(nodelist[i].owner(), nodelist[i].gid())] = static_cast<std::int32_t>(i + 1);
    }
    bool zones = !ctx.model.lenszones.rows.empty();
    NodeGroups groups = zones ? nodegroups(ctx) : NodeGroups{};
    for (ElemRec& e : elemtab) {
        int owner = e.owner();
        std::array<std::int32_t, 20> pos{};
        for (int j = 1; j <= e.nn(); ++j) {
            int gid = e.grid(j);
            if (owner < 0 && zones) {
                // Converted CFD lenses number their nodes from 1 within the lens's own
                // entries.
                auto l = static_cast<std::size_t>(-owner);
                std::size_t n = l + 1 < groups.lensstart.size() ? groups.lensstart[l + 1] - groups.lensstart[l] : 0;
                if (gid < 1 || static_cast<std::size_t>(gid) > n) notfound(ctx, gid);
                pos[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(groups.lensstart[l]) + gid;
                continue;
            }
            auto it = position.find(key(owner, gid));
            if (it == position.end()) notfound(ctx, gid);
            pos[static_cast<std::size_t>(j - 1)] = it->second;
        }
        for (int j = 1; j <= e.nn(); ++j) e.grid(j) = pos[static_cast<std::size_t>(j - 1)];
    }
}

}  // namespace marvex
