// Option checks on what the deck's names must name (see checkrefs.hpp): the job name, the
// elements of the lenses and the damping table.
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

// The solution types that integrate paths or loads through the lenses' elements.
bool useslenses(SolType sol)
{
    return opticalpathsol(sol) || sol == SolType::Sload3d || sol == SolType::Comp3d;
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
            inputerror(ctx, {" **Error: LENS " + id + " selects no element: no LENDEF1 card names its component",
                                "   (field 3 NAME selects the elements of a named model component)"});
        const bool box = sel == kSelNode && l.box[uk] == kLensBoxGiven;
        if ((sel == kSelProp || sel == kSelElem || sel == kSelNode) && !box && ranges.count(l.id[uk]) == 0)
            inputerror(ctx, {" **Error: LENS " + id + " selects no element: no LENDEF card gives its id ranges",
                                "   (field 3 selects by property, element or node ids; LENDEF gives them)"});
    }
}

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
    lenselements(ctx);
    dampingtableref(ctx);
}

}  // namespace marvex::optchecks
