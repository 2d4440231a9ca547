// Option checks on what the deck's names must name (see checkrefs.hpp): the job name, the
// elements of the lenses and the variables of the Monte Carlo constraints.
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

// The solution types that integrate paths or loads through the lenses' elements.
bool useslenses(SolType sol)
{
    return opticalpathsol(sol) || sol == SolType::Sload3d || sol == SolType::Comp3d;
}

// A Monte Carlo stage that will run (a SLUMP run becomes a FIT run once its cases are made).
bool montecarloruns(const RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    return (sol == SolType::Fit || sol == SolType::Act || sol == SolType::Slump) && ctx.mcprm.on > 0 &&
           ctx.mcprm.ntrials > 0;
}

// Every lens of a run that uses lenses has its elements: the LENDEF ranges of its id (a
// NODE lens with a LENBND box takes the nodes in the box) or the LENDEF1 components.
// Flow models give their lenses the zones of the converted grid.
void lenselements(RunContext& ctx)
{
    if (!useslenses(ctx.runcontrol.soltype) || cfdprog(ctx.runcontrol.feaprog)) return;
    std::unordered_set<int> ranges, comps;
    for (int e = 1; e <= std::min(ctx.cardcounts.lendef, static_cast<int>(kMaxList)); ++e)
        ranges.insert(ctx.lensrange.lensid[static_cast<std::size_t>(e)]);
    for (int e = 1; e <= std::min(ctx.cardcounts.lendef1, static_cast<int>(kMaxList)); ++e)
        comps.insert(ctx.lenscomp.lensid[static_cast<std::size_t>(e)]);
    const LensTable& l = ctx.lenstab;
    for (int k = 1; k <= std::min(ctx.cardcounts.lens, static_cast<int>(kMaxLens)); ++k) {
        auto uk = static_cast<std::size_t>(k);
        const int sel = l.sel[uk];
        const std::string id = fmt_i(l.id[uk], 0);
        if (sel == kSelName && comps.count(l.id[uk]) == 0)
            refinputerror(ctx, {" **Error: LENS " + id + " selects no element: no LENDEF1 card names its component",
                                "   (field 3 NAME selects the elements of a named model component)"});
        const bool box = sel == kSelNode && l.box[uk] == kLensBoxGiven;
        if ((sel == kSelProp || sel == kSelElem || sel == kSelNode) && !box && ranges.count(l.id[uk]) == 0)
            refinputerror(ctx, {" **Error: LENS " + id + " selects no element: no LENDEF card gives its id ranges",
                                "   (field 3 selects by property, element or node ids; LENDEF gives them)"});
    }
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
    lenselements(ctx);
    mcconvariables(ctx);
}

}  // namespace marvex::optchecks
