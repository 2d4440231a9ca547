// Walk over the NASTRAN model file and its include files.
#include "model/modelwalk.hpp"

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "model/bulkline.hpp"

namespace marvex {

int modelunit(const RunContext& ctx, int file)
{
    return file == 0 ? ctx.units.model : 200 + file;
}

void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce)
{
    walk.file = 0;
    walk.announce = announce;
    ctx.io.rewind(ctx.units.model);
}

bool nextline(RunContext& ctx, ModelWalk& walk, std::string& line)
{
    for (;;) {
        if (ctx.io.read(modelunit(ctx, walk.file), line)) {
            makecard(line);
            return true;
        }
        if (walk.file >= ctx.model.inclist.count()) return false;
        ++walk.file;
        ctx.io.rewind(modelunit(ctx, walk.file));
        if (ctx.outopts.diagprt >= 2) {
            reportlines(ctx, {"  " + std::string(walk.announce) + fmt_i(walk.file, 5)});
        }
    }
}

bool nextinfile(RunContext& ctx, ModelWalk& walk, std::string& line)
{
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
