// The selection of a surface or a lens as a stop names it (see selectiontext.hpp).
#include "deck/selectiontext.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/codes.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Ranges or components named per surface or lens; the rest are counted.
constexpr std::size_t kSelectionListed = 4;

// The entries of one selection list that belong to an owner: by identity ranges or by
// component names.
struct SelectionList {
    // Both references point into the run context, so a list serves only while that context lives;
    // the callers build it in place for one call.
    const int& count;
    const FixedTab<int, kMaxList>& owner;
    // Either first and last are set or name is. A null name sends selection_text to both range
    // pointers, which it reads without a check.
    const FixedTab<int, kMaxList>* first = nullptr;  // ranges: first and last identity
    const FixedTab<int, kMaxList>* last = nullptr;
    const TextTab<kMaxList, kNameLen>* name = nullptr;  // components
    std::string_view card;
};

// The three selections that need no cards return early. The others scan one list for entries whose
// owner equals id, keeping card order.
std::string selection_text(const RunContext& ctx, std::string head, int sel, int id, const SelectionList& ranges,
                           const SelectionList& comps)
{
    if (sel == kSelNone) return head + " selects no FE nodes (NONE)";
    if (sel == kSelMesh) return head + " selects an internal mesh (MESH)";
    if (sel == kSelSegmented) return head + " is the union of its segments (SEGMENT)";
    // Any code other than kSelName is read as identity ranges.
    const SelectionList& list = sel == kSelName ? comps : ranges;
    std::vector<std::string> parts;
    std::size_t more = 0;
    // Entries count from 1, and the clamp keeps k within the table whatever the count says.
    const int n = std::clamp(list.count, 0, static_cast<int>(kMaxList));
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (list.owner[uk] != id) continue;
        // Matches past the fourth are only counted: six matching entries give four texts and "and
        // 2 more".
        if (parts.size() == kSelectionListed) {
            ++more;
            continue;
        }
        std::string what;
        if (list.name) {
            what = "\"" + std::string(rtrim((*list.name)[uk])) + "\"";
        } else {
            // Equal ends print once: 57 and 57 give "57", 100 and 199 give "100 to 199".
            const int lo = (*list.first)[uk], hi = (*list.last)[uk];
            what = fmt_i(lo, 0) + (hi == lo ? std::string() : " to " + fmt_i(hi, 0));
        }
        parts.push_back(what + " (" + cardat(ctx, list.count, k, list.card) + ")");
    }
    const std::string word(wordof(seltypewords, sel));
    // Without this return the line would end at the bare selection word.
    if (parts.empty()) return head + " selects " + word + ", but no " + std::string(list.card) + " card names it";
    std::string line = head + " selects " + word;
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? " " : ", ") + parts[i];
    if (more > 0) line += " and " + fmt_i(static_cast<std::int64_t>(more), 0) + " more";
    return line;
}

}  // namespace

// The slot indexes surftab directly, so the caller must pass a valid one.
std::string surfaceselection(const RunContext& ctx, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    const int sid = ctx.surftab.id[ss];
    // Segments follow the surfaces in surftab: with nsurf 3, slot 4 is headed SEGMENT.
    const std::string head = std::string(slot <= ctx.cardcounts.nsurf ? "SURFACE " : "SEGMENT ") + fmt_i(sid, 0);
    // Surfaces and segments share these lists, matched by sid alone.
    return selection_text(ctx, head, ctx.surftab.seltype[ss], sid,
                          {ctx.cardcounts.surdef, ctx.surfrange.sid, &ctx.surfrange.first, &ctx.surfrange.last, nullptr, "SURDEF"},
                          {ctx.cardcounts.surdef1, ctx.surfcomp.sid, nullptr, nullptr, &ctx.surfcomp.name, "SURDEF1"});
}

// As with surfaceselection, the index is not checked; entries are matched by the card's id, not by
// lens.
std::string lensselection(const RunContext& ctx, int lens)
{
    const auto sl = static_cast<std::size_t>(lens);
    const int id = ctx.lenstab.id[sl];
    return selection_text(ctx, "LENS " + fmt_i(id, 0), ctx.lenstab.sel[sl], id,
                          {ctx.cardcounts.lendef, ctx.lensrange.lensid, &ctx.lensrange.first, &ctx.lensrange.last, nullptr, "LENDEF"},
                          {ctx.cardcounts.lendef1, ctx.lenscomp.lensid, nullptr, nullptr, &ctx.lenscomp.name, "LENDEF1"});
}

}  // namespace marvex
