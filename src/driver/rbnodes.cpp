// The rigid-body nodes of the SURRB and SURRB1 selections (see rbnodes.hpp).
#include "driver/rbnodes.hpp"

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/cardfield.hpp"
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
    // The default covers NAME, so an option outside these cases would also be reported as NAME.
    switch (opt) {
    case WeightOpt::Prop: return "PROP";
    case WeightOpt::Elem: return "ELEM";
    case WeightOpt::Node: return "NODE";
    default: return "NAME";
    }
}

std::string rbnodes_lack(WeightOpt opt)
{
    // Each text ends in a blank because rbnodes_stop appends the id range or component name
    // directly.
    switch (opt) {
    case WeightOpt::Prop: return "no element of the surface has a property in the range ";
    case WeightOpt::Elem: return "no element of the surface is in the range ";
    case WeightOpt::Node: return "no model node is in the node range ";
    default: return "no node of the surface is in the component ";
    }
}

// Builds one message for the slot: a headline, then a line for each SURRB or SURRB1 entry of its
// surface with what that entry failed to select, and the consequence. NAME reads the component
// table and its own card count; the other options read the id ranges. It does not return, so a run
// reports the first such slot only.
[[noreturn]] void rbnodes_stop(RunContext& ctx, int slot)
{
    const int sid = ctx.surftab.id[static_cast<std::size_t>(slot)];
    const WeightOpt opt = ctx.surftab.rbwt[static_cast<std::size_t>(slot)];
    const bool named = opt == WeightOpt::Name;
    const std::string card = named ? "SURRB1" : "SURRB";
    const std::string s = fmt_i(sid, 0);
    std::vector<std::string> lines{" **Error: surface " + s + " has no rigid-body node (SURWT field 5 " +
                                   rbnodes_word(opt) + ")"};
    const std::vector<std::int64_t> at = cardlinesof(ctx, card, sid);
    std::size_t k = 0;
    const int n = named ? ctx.cardcounts.surrb1 : ctx.cardcounts.surrb;
    for (int e = 1; e <= std::min(n, static_cast<int>(kMaxList)); ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if ((named ? ctx.surfrbcomp.sid[ue] : ctx.surfrb.sid[ue]) != sid) continue;
        const std::string what = named ? std::string(rtrim(ctx.surfrbcomp.name[ue]))
                                       : fmt_i(ctx.surfrb.first[ue], 0) + "-" + fmt_i(ctx.surfrb.last[ue], 0);
        // When there are more matching entries than deck lines, the line number is left out and
        // the entry is still reported.
        const std::string where = k < at.size() ? " on deck line " + fmt_i(at[k], 0) : "";
        ++k;
        lines.push_back("   " + rbnodes_lack(opt) + what + " of " + card + " " + s + where);
    }
    // No entry matched, so the surface chose a selection option but has no card to select with,
    // and the message says that instead.
    if (k == 0) lines.push_back("   no " + card + " card gives surface " + s + (named ? " a component" : " a range"));
    lines.push_back("   its rigid-body motion would have no node to be fitted to");
    stoprun(ctx, std::span<const std::string>(lines));
}

// The slots that hold a node.
std::vector<char> rbnodes_hasnodes(const RunContext& ctx, const GridArrays& g, int nslot)
{
    // The extra element lets the flags be indexed by slot number from 1; index 0 is unused.
    std::vector<char> has(static_cast<std::size_t>(nslot) + 1, 0);
    for (std::int64_t r = 0; r < g.ngt; ++r) {
        const int owner = g.gridtab[static_cast<std::size_t>(r)][0];
        // The owner sits in the first column of a node's row. Values outside 1 to nslot do not
        // stand for a surface slot and must not index the flags.
        if (owner >= 1 && owner <= nslot) has[static_cast<std::size_t>(owner)] = 1;
    }
    (void)ctx;
    return has;
}

// "SURWT on deck line 14, field 6, columns 41-48:" for the field of the last SURWT or SEGWT
// card of surface `sid`.
std::string rbnodes_where(const RunContext& ctx, int sid, int field)
{
    // Without a card line for the surface, the place is described by surface id and field number
    // alone. Otherwise the last card is named.
    const std::vector<std::int64_t> at = cardlinesof(ctx, "SURWT", sid);
    if (at.empty()) return "SURWT " + fmt_i(sid, 0) + ", field " + fmt_i(field, 0) + ":";
    // Deck lines are counted from 1 and the stored lines from 0, hence the subtraction.
    const std::string& line = ctx.decklines[static_cast<std::size_t>(at.back() - 1)];
    const std::string kw = line.substr(0, std::min<std::size_t>(line.size(), 8));
    // A star in the first eight columns marks the large field form, which changes the columns
    // fieldtext reports. The keyword is cut at the first blank or star, so "SURWT*" is shown as
    // "SURWT", while a SEGWT card keeps its own name.
    const bool large = kw.find('*') != std::string::npos;
    return std::string(rtrim(kw.substr(0, kw.find_first_of(" *")))) + " on deck line " + fmt_i(at.back(), 0) + ", " +
           fieldtext(fieldplace(CardField{"SURWT", 1, field}, large)) + ":";
}

[[noreturn]] void rbnodes_idstop(RunContext& ctx, int slot, bool rigid)
{
    const auto us = static_cast<std::size_t>(slot);
    const SurfTab& st = ctx.surftab;
    const int sid = st.id[us];
    const std::string s = fmt_i(sid, 0), i = fmt_i(rigid ? st.rbwtid[us] : st.fitwtid[us], 0);
    const std::vector<std::string> lines{" **Error: " + rbnodes_where(ctx, sid, 6),
                                         "   no element of surface " + s + " (inside its aperture) has property " + i,
                                         "   field 5 CALC takes the rigid-body weights from the areas of those elements",
                                         "   its rigid-body motion would have no node to be fitted to"};
    stoprun(ctx, std::span<const std::string>(lines));
}

}  // namespace

// Must run after the slot weights are made, since a CALC slot whose rigid-body weight in slotwt is
// not above zero is what it looks for. It stops at the first such slot that holds a node.
void checkweightids(RunContext& ctx, const GridArrays& g)
{
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kSlotCap));
    std::vector<char> has;
    for (int s = 1; s <= nslot; ++s) {
        const auto us = static_cast<std::size_t>(s);
        if (ctx.surftab.rbwt[us] != WeightOpt::Calc || g.slotwt[us][1] > 0.0) continue;
        // The scan over all nodes is put off until a slot without weight turns up, and its result
        // is then kept for the slots that follow. The vector has at least one element once filled,
        // so empty means not scanned yet.
        if (has.empty()) has = rbnodes_hasnodes(ctx, g, nslot);
        if (has[us] == 0) continue;  // a slot without nodes is told elsewhere
        rbnodes_idstop(ctx, s, true);
    }
}

// Collects the slots that select by card and got no rigid-body weight, then stops at the lowest
// numbered one that holds a node. When no slot qualifies, the node table is not scanned at all.
void checkrbnodes(RunContext& ctx, const GridArrays& g)
{
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kSlotCap));
    std::vector<int> selecting;
    for (int s = 1; s <= nslot; ++s) {
        const WeightOpt opt = ctx.surftab.rbwt[static_cast<std::size_t>(s)];
        // The second column of slotwt is the value tested here; zero or less means the cards gave
        // the slot nothing to fit with.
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
