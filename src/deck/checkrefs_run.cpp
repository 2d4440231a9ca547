// Option checks on what the deck's names must name (see checkrefs.hpp): the job name, the
// damping table and the variables of the Monte Carlo constraints.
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
#include "deck/mcconcards.hpp"

namespace marvex::optchecks {

namespace {

void refinputerror(RunContext& ctx, std::initializer_list<std::string_view> lines)
{
    warnblock(ctx, lines);
    ctx.cardcounts.inputerror = 1;
}

// A Monte Carlo stage that will run (a SLUMP run becomes a FIT run once its cases are made).
bool montecarloruns(const RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    return (sol == SolType::Fit || sol == SolType::Act || sol == SolType::Slump) && ctx.mcprm.on > 0 &&
           ctx.mcprm.ntrials > 0;
}

void dampingtableref(RunContext& ctx)
{
    const DynInp& d = ctx.dyninp;
    if (!dynamicsol(ctx.runcontrol.soltype) || d.dmpsrc != DampSource::Data) return;
    if (!tabulated(d.dmpform)) return;
    for (int e = 1; e <= std::min(ctx.cardcounts.table, static_cast<int>(kMaxBigList)); ++e)
        if (ctx.tabdata.id[static_cast<std::size_t>(e)] == d.dmptab) return;
    const std::string t = fmt_i(d.dmptab, 0);
    refinputerror(ctx, {" **Error: DMPTYP field 3: damping table " + t + " is not defined",
                        "   no TABLE card gives table " + t + "; every mode would be undamped"});
}

void mcconvariables(RunContext& ctx)
{
    const int count = std::min(ctx.cardcounts.mccon, static_cast<int>(kMaxBigList));
    if (count <= 0) return;
    std::unordered_set<int> ids;
    for (int e = 1; e <= std::min(ctx.cardcounts.mcvar, static_cast<int>(kMaxList)); ++e)
        ids.insert(ctx.mcvar.id[static_cast<std::size_t>(e)]);
    const bool used = montecarloruns(ctx) && ctx.mcprm.usecon == 1;
    for (const McconCard& c : mccondeck(ctx, count)) {
        for (const McconTerm& t : c.terms) {
            if (ids.count(t.id) != 0) continue;
            const std::string head = "MCCON " + fmt_i(c.id, 0) + ", deck line " + fmt_i(t.line, 0) + ", field " +
                                     fmt_i(t.field, 0) + ": variable " + fmt_i(t.id, 0) + " is not defined";
            const std::string why = "   no MCVAR card gives MCVID " + fmt_i(t.id, 0);
            if (used)
                refinputerror(ctx, {" **Error: " + head, why + "; the term would constrain nothing"});
            else
                warnblock(ctx, {" **Warning: " + head, why + " (no constraint is applied in this run)"});
        }
    }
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
    mcconvariables(ctx);
}

}  // namespace marvex::optchecks
