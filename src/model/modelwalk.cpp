// Walk over the NASTRAN model file and its include files.
#include "model/modelwalk.hpp"

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "model/bulkline.hpp"

namespace marvex {

// Chains the model file and its include files into one stream of card images. startwalk sets the
// position, then nextline reads on and opens the next include file whenever the current one ends.
// All include files share one channel, so only the current one can be read, and the file number in
// the walk tells which channel and name apply.
int modelunit(const RunContext& ctx, int file)
{
    return file == 0 ? ctx.units.model : kIncludeUnit;
}

std::string modelfilename(const RunContext& ctx, int file)
{
    return file == 0 ? ctx.io.name(ctx.units.model) : ctx.model.inclist.path[static_cast<std::size_t>(file - 1)];
}

std::string includeentryline(const RunContext& ctx, int file, std::int64_t line)
{
    return "    INCLUDE entry at line " + numtext(line) + " of " + modelfilename(ctx, file);
}

void openincludefile(RunContext& ctx, int n)
{
    const IncludeList& inc = ctx.model.inclist;
    auto k = static_cast<std::size_t>(n - 1);
    // The channel still holds the include file before this one and has to be freed first.
    ctx.io.close(kIncludeUnit);
    if (!ctx.io.open(kIncludeUnit, inc.path[k], FileStatus::Old)) {
        reportlines(ctx, {listdirected({""})});
        stoprun(ctx, {listdirected({" **Error: INCLUDE Model file NOT found:"}), listdirected({padto(inc.name[k], 492)}),
                      includeentryline(ctx, inc.parent[k], inc.line[k])});
    }
}

void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce)
{
    walk.file = 0;
    // Only a view is kept, so the caller's text must outlive the walk.
    walk.announce = announce;
    ctx.io.rewind(ctx.units.model);
}

bool nextline(RunContext& ctx, ModelWalk& walk, std::string& line)
{
    // Loops rather than reading once more, so that empty include files are passed over.
    for (;;) {
        if (ctx.io.read(modelunit(ctx, walk.file), line)) {
            makecard(line);
            return true;
        }
        if (walk.file >= ctx.model.inclist.count()) {
            ctx.io.close(kIncludeUnit);
            return false;
        }
        ++walk.file;
        openincludefile(ctx, walk.file);
        if (ctx.outopts.diagprt >= 2) {
            reportlines(ctx, {"  " + std::string(walk.announce) + fmt_i(walk.file, 5)});
        }
    }
}

bool nextinfile(RunContext& ctx, ModelWalk& walk, std::string& line)
{
    // At the end walk.file stays as it is; moving on is left to nextline.
    if (!ctx.io.read(modelunit(ctx, walk.file), line)) return false;
    makecard(line);
    return true;
}

std::string walkfile(const RunContext& ctx, const ModelWalk& walk)
{
    return ctx.io.name(modelunit(ctx, walk.file));
}

std::int64_t walkline(const RunContext& ctx, const ModelWalk& walk)
{
    return ctx.io.lineno(modelunit(ctx, walk.file));
}

}  // namespace marvex
