// Cross-option checks, run once after the deck is read and before the driver starts.
// Fatal combinations stop the run; lesser ones become warnings or set the input-error flag
// that sends the driver straight to End-of-Job; the settings that only follow from several
// cards together are derived here for the later phases. The steps live in the
// checkoptions_*.cpp files by concern; their order here is part of their meaning.
#include "deck/checkoptions.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/checkoptions_steps.hpp"
#include "deck/checkrefs.hpp"
#include "deck/paramtab.hpp"
#include "deck/resolverefs.hpp"

namespace marvex {

void checkoptions(RunContext& ctx)
{
    using namespace optchecks;
    jobnamegiven(ctx);
    symmetry(ctx);
    solution(ctx);
    segments(ctx);
    paramcopies(ctx);
    datums(ctx);
    binaryresults(ctx);
    runcopies(ctx);
    gratings(ctx);
    gratingfactors(ctx);
    units(ctx);
    pretolerance(ctx);
    prescribed(ctx);
    fitframes(ctx);
    fitflags(ctx);
    normwarnings(ctx);
    meanindex(ctx);
    hitmaps(ctx);
    subtractions(ctx);
    lenses(ctx);
    cosmosfiles(ctx);
    grazing(ctx);
    statespace(ctx);
    optchecks::syspairs(ctx);
    referencechecks(ctx);
    forcevectors(ctx);
    solutionwork(ctx);
    materialreferences(ctx);
    resolvedeckrefs(ctx);
}

namespace optchecks {

void warnblock(RunContext& ctx, std::initializer_list<std::string_view> lines)
{
    writewarn(ctx, "  ");
    writewarn(ctx, lines);
}

void limitmessage(ChannelTable& io, int unit, std::string_view name, int capacity)
{
    reportlines(io, unit, {"", "  **Exceeded limit on # of " + padto(name, 8) + " per run =" + fmt_i(capacity, 8)});
}

void limitstop(RunContext& ctx, std::string_view name, int capacity)
{
    limitmessage(ctx.io, ctx.units.report, name, capacity);
    stoprun(ctx, {"", "  **Program stopped because Array limit violations"});
}

SlotIndex::SlotIndex(const RunContext& ctx, int n)
{
    for (int k = 1; k <= n; ++k) slots_[ctx.surftab.id[static_cast<std::size_t>(k)]].push_back(k);
}

int SlotIndex::first(int sid) const
{
    auto it = slots_.find(sid);
    return it == slots_.end() ? 0 : it->second.front();
}

const std::vector<int>& SlotIndex::all(int sid) const
{
    static const std::vector<int> none;
    auto it = slots_.find(sid);
    return it == slots_.end() ? none : it->second;
}

int slotsinuse(const RunContext& ctx)
{
    return std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
}

}  // namespace optchecks

}  // namespace marvex
