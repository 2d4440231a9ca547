// Opening the disturbance result files: punch text directly, OP2/OP4 converted to punch
// text first (opendffile).
#include "cases/pchopen.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "results/opendffile.hpp"

namespace marvex {

int distfilecount(const RunContext& ctx)
{
    const DfFile& f = ctx.dffile;
    return 1 + (f.form == DfForm::List || f.form == DfForm::Offsets ? std::max(f.count, 0) : 0);
}

std::string distfilename(const RunContext& ctx, int n)
{
    const DfFile& f = ctx.dffile;
    std::string_view name = n <= 1 ? std::string_view(f.name) : f.list[static_cast<std::size_t>(n - 1)];
    return std::string(rtrim(name));
}

int distfileoffset(const RunContext& ctx, int n)
{
    return ctx.dffile.form == DfForm::Offsets ? ctx.dffile.offset[static_cast<std::size_t>(std::max(n - 1, 0))] : 0;
}

ResultSource opendistresults(RunContext& ctx, int n, int kind, std::span<const std::int32_t> ids, PchCursor& cur)
{
    // opendffile reports the file, converts an OP2 or OP4 file to punch text on the
    // scratch channel and stops the run when the file cannot be found.
    const DfFileOpen f = opendffile(ctx, n, kind, ids);
    cur.unit = f.unit;
    cur.file = distfilename(ctx, n);
    cur.line.clear();
    cur.pending = false;
    cur.eof = false;
    ResultSource src;
    src.offset = f.offset;
    src.format = f.dfformat;
    src.basic = f.pchbasic == 1;
    src.caselines = f.caselines;
    ctx.dffile.binform = f.dfformat;
    return src;
}

}  // namespace marvex
