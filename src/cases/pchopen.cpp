// Opening the disturbance result files: punch text directly, OP2/OP4 through the
// converters (not in this build).
#include "cases/pchopen.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"

namespace marvex {

int distfilecount(const RunContext& ctx)
{
    const DfFile& f = ctx.dffile;
    return 1 + (f.form >= 2 ? std::max(f.count, 0) : 0);
}

std::string distfilename(const RunContext& ctx, int n)
{
    const DfFile& f = ctx.dffile;
    std::string_view name = n <= 1 ? std::string_view(f.name) : f.list[static_cast<std::size_t>(n - 1)];
    return std::string(rtrim(name));
}

int distfileoffset(const RunContext& ctx, int n)
{
    return ctx.dffile.form == 3 ? ctx.dffile.offset[static_cast<std::size_t>(std::max(n - 1, 0))] : 0;
}

bool needsconversion(const std::string& name)
{
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot + 1);
    for (const char* e : {"op2", "OP2", "op4", "OP4", "op4x", "OP4X"})
        if (ext == e) return true;
    return false;
}

ResultSource opendistresults(RunContext& ctx, int n, int kind, std::span<const std::int32_t> ids, PchCursor& cur)
{
    const std::string name = distfilename(ctx, n);
    cur.unit = ctx.units.dist;
    cur.file = name;
    cur.line.clear();
    cur.pending = false;
    cur.eof = false;
    if (ctx.outopts.diagprt > 0) reportlines(ctx, {listdirected({"Disturbance file # =", n, name})});
    if (needsconversion(name)) return openconvertedresults(ctx, n, kind, ids, cur);

    if (!ctx.io.open(cur.unit, name, FileStatus::Old)) {
        reportlines(ctx, {"", listdirected({" **Error: DFFILE FEA dist file NOT found:"}), listdirected({name})});
        ctx.io.write(ctx.units.screen, listdirected({" **Error: DFFILE FEA Dist file NOT found:"}));
        ctx.io.write(ctx.units.screen, listdirected({name}));
        stoprun(ctx, std::span<const std::string>{}, StopTo::Screen);
    }
    ResultSource src;
    src.offset = distfileoffset(ctx, n);
    ctx.dffile.binform = 0;
    return src;
}

ResultSource openconvertedresults(RunContext& ctx, int n, int /*kind*/, std::span<const std::int32_t> /*ids*/,
                                  PchCursor& cur)
{
    const std::string lines[] = {" **Error: OP2/OP4 disturbance files are not available in this build",
                                 listdirected({"   Disturbance file #", n}), "   " + cur.file,
                                 "   Convert the file to punch text (.pch)"};
    stoprun(ctx, lines);
}

}  // namespace marvex
