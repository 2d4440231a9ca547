// Node readers of COSMOS models, list and command forms.
#include <string>

#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "model/assignnode.hpp"
#include "model/cosmos.hpp"
#include "model/listing_lines.hpp"

namespace marvex {

namespace {

constexpr std::string_view kCosmosNodeItem = "nodes";
constexpr std::size_t kCosmosNodeWidth = 80;

// Reads node id and x, y, z from a node line (after its keyword in the command form). A
// slash leaves the values after it at 0; a
// line that runs out of values without one is cut short and stops the run.
void nodevalues(RunContext& ctx, std::string_view line, bool keyword, int& gid, Vec3& xyz)
{
    std::string key;
    gid = 0;
    xyz = {0, 0, 0};
    LineRead r = keyword ? readline(line, {key, gid, xyz[0], xyz[1], xyz[2]}) : readline(line, {gid, xyz[0], xyz[1], xyz[2]});
    if (r.status != LineRead::Status::Full) lineerror(ctx, kCosmosNodeItem, ctx.units.model, line, kCosmosNodeWidth);
}

void cosmosnode_startread(RunContext& ctx)
{
    ctx.io.rewind(ctx.units.model);
    resetnodecounts(ctx);
}

}  // namespace

void readnodecoslst(RunContext& ctx, const ElemTable& elemtab)
{
    cosmosnode_startread(ctx);
    int unit = ctx.units.model;
    int csys = 0;
    std::string line;
    bool found = false;
    while (!found && readrecord(ctx, unit, line, kCosmosNodeWidth)) {
        if (columnsare(line, 32, "Coord") && !readint(column(line, 49, 1), csys)) lineerror(ctx, kCosmosNodeItem, unit, line, kCosmosNodeWidth);
        found = columnsare(line, 18, "X-Co");
    }
    if (!found) return;
    NodeIndex index = nodeindex(ctx, elemtab, {});
    while (readrecord(ctx, unit, line, kCosmosNodeWidth)) {
        if ((!line.empty() && line[0] == '*') || columnsare(line, 3, "Elem") || columnsare(line, 3, "Node") ||
            columnsare(line, 4, "Node") || columnsare(line, 4, "    ")) {
            return;
        }
        int gid = 0;
        Vec3 xyz{};
        nodevalues(ctx, line, false, gid, xyz);
        int slumped = 0;
        assignnode(ctx, index, gid, csys, 0, xyz, slumped);
    }
}

void readnodecoscmd(RunContext& ctx, const ElemTable& elemtab)
{
    cosmosnode_startread(ctx);
    int unit = ctx.units.model;
    NodeIndex index = nodeindex(ctx, elemtab, {});
    int csys = 0;
    std::string line;
    while (readrecord(ctx, unit, line, kCosmosNodeWidth)) {
        if (columnsare(line, 1, "ACTSET,CS,")) {
            if (!readint(column(line, 11, 8), csys)) lineerror(ctx, kCosmosNodeItem, unit, line, kCosmosNodeWidth);
            continue;
        }
        if (!columnsare(line, 1, "ND")) continue;
        int gid = 0;
        Vec3 xyz{};
        nodevalues(ctx, line, true, gid, xyz);
        int slumped = 0;
        assignnode(ctx, index, gid, csys, 0, xyz, slumped);
    }
}

}  // namespace marvex
