// Option checks on what the deck's names must name (see checkrefs.hpp): the job name and
// the damping table.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cardbuf.hpp"
#include "deck/checkoptions_steps.hpp"
#include "deck/checkrefs.hpp"

namespace marvex::optchecks {

namespace {

void dampingtableref(RunContext& ctx)
{
    const DynInp& d = ctx.dyninp;
    if (!dynamicsol(ctx.runcontrol.soltype) || d.dmpsrc != DampSource::Data) return;
    if (!tabulated(d.dmpform)) return;
    for (int e = 1; e <= std::min(ctx.cardcounts.table, static_cast<int>(kMaxBigList)); ++e)
        if (ctx.tabdata.id[static_cast<std::size_t>(e)] == d.dmptab) return;
    const std::string t = fmt_i(d.dmptab, 0);
    inputerror(ctx, {" **Error: DMPTYP field 3: damping table " + t + " is not defined",
                        "   no TABLE card gives table " + t + "; every mode would be undamped"});
}

}  // namespace

void jobnamegiven(RunContext& ctx)
{
    if (!allblank(ctx.jobname)) return;
    std::int64_t line = 0;
    for (std::size_t i = 0; i < ctx.decklines.size(); ++i)
        if (std::string_view(ctx.decklines[i]).substr(0, 8) == "OUTNAME%") line = static_cast<std::int64_t>(i) + 1;
    if (line == 0)
        stoprun(ctx, {" **Error: no OUTNAME% card gives the job name",
                      "   the report <job>.fit and every output file are named after it"});
    stoprun(ctx, {" **Error: the OUTNAME% card on deck line " + fmt_i(line, 0) + " gives no job name",
                  "   write the job name from column 9: the report is <job>.fit"});
}

void referencechecks(RunContext& ctx)
{
    dampingtableref(ctx);
}

}  // namespace marvex::optchecks
