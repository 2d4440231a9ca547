// The rigid-body nodes of the SURRB and SURRB1 selections (see rbnodes.hpp).
#include "driver/rbnodes.hpp"

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/cardlines.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"
#include "surface/weightapply.hpp"

namespace marvex {

namespace {

// What SURWT field 4 selects by, and how the cards' entries fail to select.
const char* rbnodes_word(WeightOpt opt)
{
    switch (opt) {
    case WeightOpt::Prop: return "PROP";
    case WeightOpt::Elem: return "ELEM";
    case WeightOpt::Node: return "NODE";
    default: return "NAME";
    }
}

std::string rbnodes_lack(WeightOpt opt)
{
    switch (opt) {
    case WeightOpt::Prop: return "no element of the surface has a property in the range ";
    case WeightOpt::Elem: return "no element of the surface is in the range ";
    case WeightOpt::Node: return "no model node is in the node range ";
    default: return "no node of the surface is in the component ";
    }
}

[[noreturn]] void rbnodes_stop(RunContext& ctx, int slot)
{
    const int sid = ctx.surftab.id[static_cast<std::size_t>(slot)];
    const WeightOpt opt = ctx.surftab.rbwt[static_cast<std::size_t>(slot)];
    const bool named = opt == WeightOpt::Name;
    const std::string card = named ? "SURRB1" : "SURRB";
    const std::string s = fmt_i(sid, 0);
    std::vector<std::string> lines{" **Error: surface " + s + " has no rigid-body node (SURWT field 4 " +
                                   rbnodes_word(opt) + ")"};
    const std::vector<std::int64_t> at = cardlinesof(ctx, card, sid);
    std::size_t k = 0;
    const int n = named ? ctx.cardcounts.surrb1 : ctx.cardcounts.surrb;
    for (int e = 1; e <= std::min(n, static_cast<int>(kMaxList)); ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if ((named ? ctx.surfrbcomp.sid[ue] : ctx.surfrb.sid[ue]) != sid) continue;
        const std::string what = named ? std::string(rtrim(ctx.surfrbcomp.name[ue]))
                                       : fmt_i(ctx.surfrb.first[ue], 0) + "-" + fmt_i(ctx.surfrb.last[ue], 0);
        const std::string where = k < at.size() ? " on deck line " + fmt_i(at[k], 0) : "";
        ++k;
        lines.push_back("   " + rbnodes_lack(opt) + what + " of " + card + " " + s + where);
    }
    if (k == 0) lines.push_back("   no " + card + " card gives surface " + s + (named ? " a component" : " a range"));
    lines.push_back("   its rigid-body motion would have no node to be fitted to");
    stoprun(ctx, std::span<const std::string>(lines));
}

}  // namespace

void checkrbnodes(RunContext& ctx, const GridArrays& g)
{
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kSlotCap));
    std::vector<int> selecting;
    for (int s = 1; s <= nslot; ++s) {
        const WeightOpt opt = ctx.surftab.rbwt[static_cast<std::size_t>(s)];
        if (selectionweight(opt) && g.slotwt[static_cast<std::size_t>(s)][1] <= 0.0) selecting.push_back(s);
    }
    if (selecting.empty()) return;
    // A slot without any node is another fault, told where the nodes are looked for.
    std::vector<char> hasnodes(static_cast<std::size_t>(nslot) + 1, 0);
    for (std::int64_t r = 0; r < g.ngt; ++r) {
        const int owner = g.gridtab[static_cast<std::size_t>(r)][0];
        if (owner >= 1 && owner <= nslot) hasnodes[static_cast<std::size_t>(owner)] = 1;
    }
    for (int s : selecting)
        if (hasnodes[static_cast<std::size_t>(s)] != 0) rbnodes_stop(ctx, s);
}

}  // namespace marvex
