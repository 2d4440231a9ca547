// Case store: rows, capacities, the case lookup and the FE-subcase selection.
#include "casedata/casetab.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Puts the subcase in the upper 32 bits and the step in the lower 32, so different pairs never
// share a key: subcase 2, step 3 gives 2 * 2^32 + 3. The casts to unsigned 32 bits come first
// because a negative step would otherwise be sign-extended over the subcase half.
std::uint64_t stepkey(int subcase, int step)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(subcase)) << 32) |
           static_cast<std::uint32_t>(step);
}

std::uint64_t valuekey(int subcase, double stepval)
{
    // +0.0 folds -0.0 into 0.0, which compare equal; different keys that collide are told
    // apart by checking the row itself.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(stepval + 0.0);
    return bits * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint32_t>(subcase);
}

// The kind of the identity looked for, not the kind stored in the row, decides whether step or
// step value is compared. Step values must be exactly equal; there is no tolerance.
bool casetab_matches(const CaseRow& r, const CaseIdentity& id)
{
    if (r.subcase != id.subcase) return false;
    return bystepkind(id.casekind) ? r.step == id.step : r.stepval == id.stepval;
}

void remember(std::unordered_map<std::uint64_t, std::vector<int>>& map, std::uint64_t key, int n)
{
    // The insertion keeps the list increasing even when an older row gets a further key: 3 into
    // {2, 5} gives {2, 3, 5}. lastmatch relies on this order to find the highest row first.
    std::vector<int>& list = map[key];
    list.insert(std::upper_bound(list.begin(), list.end(), n), n);
}

// Last row 1..ndt in the candidate list that matches the identity, or 0.
int lastmatch(const CaseTab& tab, const std::vector<int>* list, const CaseIdentity& id, int ndt)
{
    if (list == nullptr) return 0;
    // Rows above ndt are passed over, since the index may still list rows that a lowered count no
    // longer covers.
    for (auto it = list->rbegin(); it != list->rend(); ++it)
        if (*it <= ndt && casetab_matches(tab.row(*it), id)) return *it;
    return 0;
}

std::string text60(std::string_view s) { return padto(s, kCaseTextLen); }

}  // namespace

void createcasetab(RunContext& ctx, CaseTab& tab)
{
    // The assignment below wipes the whole store, so the punch parser's memory is carried across
    // it.
    PchMemory keep = tab.pchmem;
    tab = CaseTab{};
    tab.pchmem = keep;
    tab.mxdis = std::max(ctx.iparam[kParamMaxdis], 5000);
    tab.mxact = std::max(ctx.iparam[kParamMaxact], ctx.runcontrol.soltype == SolType::Act ? 5000 : 1);
}

// Rows and both indexes go together, as a leftover index entry would name a row that no longer
// exists. Actuator rows, capacities, case lines and the punch memory stay.
void resetdistcases(CaseTab& tab)
{
    tab.dist.clear();
    tab.bystep.clear();
    tab.byvalue.clear();
}

int findcase(RunContext& ctx, CaseTab& tab, const CaseIdentity& id, const CaseTexts& texts, double scaleinp,
             int src)
{
    int& ndt = ctx.casecnt.ndt;
    const bool bystep = bystepkind(id.casekind);
    // Looks up with find rather than operator[], so that a miss leaves no empty list in the map.
    const auto* list = [&]() -> const std::vector<int>* {
        auto& map = bystep ? tab.bystep : tab.byvalue;
        auto it = map.find(bystep ? stepkey(id.subcase, id.step) : valuekey(id.subcase, id.stepval));
        return it == map.end() ? nullptr : &it->second;
    }();
    if (int n = lastmatch(tab, list, id, ndt); n > 0) {
        // A mode is matched by its number, so its frequency may differ: mode 3 stored at 10.0 and
        // met again at 12.0 takes 12.0 and is indexed under it too. The entry under 10.0 remains,
        // but casetab_matches rejects it. Texts, source and scale stay those of the first block.
        if (id.casekind == CaseKind::Eigen && tab.row(n).stepval != id.stepval) {
            tab.row(n).stepval = id.stepval;
            remember(tab.byvalue, valuekey(id.subcase, id.stepval), n);
        }
        return n;
    }

    // Tested before the count is raised, so ndt never passes mxdis: with a limit of 5000, the
    // 5001st case stops here.
    if (ndt + 1 > tab.mxdis) dislimitstop(ctx, tab.mxdis);
    const int n = ++ndt;
    // Only ever grows. A row left from a higher count is reused, with its fields overwritten
    // below.
    if (static_cast<std::size_t>(n) > tab.dist.size()) tab.dist.resize(static_cast<std::size_t>(n));
    CaseRow& r = tab.row(n);
    r.subcase = id.subcase;
    r.step = id.casekind == CaseKind::Eigen ? id.step : 1;
    r.srctype = src;
    r.scaleinp = scaleinp;
    r.title = text60(texts.title);
    r.subtitle = text60(texts.subtitle);
    r.label = text60(texts.label);
    r.stepval = id.casekind == CaseKind::Static ? 1.0 : id.stepval;
    r.casekind = id.casekind;
    // A row is found by either key whatever its kind, as the identities of the kinds meet.
    remember(tab.bystep, stepkey(r.subcase, r.step), n);
    remember(tab.byvalue, valuekey(r.subcase, r.stepval), n);
    return n;
}

// Makes no lookup, yet indexes the new row, so a later findcase with the same subcase and step 1
// or step value 1 can return it.
int addcase(RunContext& ctx, CaseTab& tab, int subcase, const CaseTexts& texts, double scaleinp, int src)
{
    int& ndt = ctx.casecnt.ndt;
    if (ndt + 1 > tab.mxdis) dislimitstop(ctx, tab.mxdis);
    const int n = ++ndt;
    if (static_cast<std::size_t>(n) > tab.dist.size()) tab.dist.resize(static_cast<std::size_t>(n));
    CaseRow& r = tab.row(n);
    r.subcase = subcase;
    r.step = 1;
    r.srctype = src;
    r.scaleinp = scaleinp;
    r.title = text60(texts.title);
    r.subtitle = text60(texts.subtitle);
    r.label = text60(texts.label);
    r.stepval = 1.0;
    remember(tab.bystep, stepkey(r.subcase, r.step), n);
    remember(tab.byvalue, valuekey(r.subcase, r.stepval), n);
    return n;
}

void setactcase(RunContext& ctx, CaseTab& tab, int n, int actsub, int actsrc)
{
    if (n > tab.mxact) actlimitstop(ctx, tab.mxact);
    // Rows skipped over are left at zero: setting row 5 when two exist creates rows 3 and 4 with
    // subcase and source 0.
    if (static_cast<std::size_t>(n) > tab.act.size()) tab.act.resize(static_cast<std::size_t>(n));
    tab.actrow(n) = {actsub, actsrc};
}

bool steprangeholds(const RunContext& ctx, double low, double high, double quantity)
{
    const double tol = ctx.rparam[kParamFsttol];
    // The slack is relative to each bound and both ends count: with a tolerance of 0.01, the range
    // 10 to 20 holds 9.9 to 20.2. A bound of 0 gets no slack.
    return low * (1.0 - tol) <= quantity && quantity <= high * (1.0 + tol);
}

std::string stepsuffix(CaseKind kind, int step, double stepval)
{
    switch (kind) {
    case CaseKind::LoadFactor: return fmt("(A,1PE10.3)", {"  Step =", stepval});
    case CaseKind::Eigen: return fmt("(A,I8)", {"  Mode =", step});
    case CaseKind::Frequency: return fmt("(A,1PE10.3)", {"  Freq =", stepval});
    case CaseKind::Time: return fmt("(A,1PE10.3)", {"  Time =", stepval});
    default: return {};
    }
}

// DFCASE cards are tried before DFCASE1 cards, and the first card that accepts the block supplies
// both factors. With all cases selected the factors stay 1.
Selection selcase(const RunContext& ctx, int subcase, int step, double stepval, CaseKind kind)
{
    Selection sel;
    const FeaSel fea = ctx.distsel.fea;
    if (fea == FeaSel::All) {
        sel.selected = true;
        return sel;
    }
    if (fea != FeaSel::Ranges) return sel;

    const bool eigen = kind == CaseKind::Eigen;
    // For eigenvalue blocks the DFCASE limits are compared with the mode number, for other blocks
    // with the subcase.
    const int key = eigen ? step : subcase;
    const DfCase& d = ctx.dfcase;
    for (int i = 1; i <= ctx.cardcounts.dfcase; ++i) {
        auto e = static_cast<std::size_t>(i);
        if (d.lo[e] <= key && key <= d.hi[e]) return {true, d.factor[e], d.factor2[e]};
    }

    const DfCase1& d1 = ctx.dfcase1;
    const DfRange& rg = ctx.dfrange;
    const double quantity = eigen ? static_cast<double>(step) : stepval;
    for (int i = 1; i <= ctx.cardcounts.dfcase1; ++i) {
        auto e = static_cast<std::size_t>(i);
        if (!(d1.lo[e] <= subcase && subcase <= d1.hi[e])) continue;
        // Set before the step test, so an unselected result can still carry a card's factors; they
        // have meaning only when selected is true.
        sel.tfac = d1.factor[e];
        sel.rfac = d1.factor2[e];
        const StepRule rule = d1.step[e];
        // A static case has no step to test. The rule Last accepts every step here; this function
        // does not single out the last one.
        if (kind == CaseKind::Static || rule == StepRule::All || rule == StepRule::Last) {
            sel.selected = true;
            return sel;
        }
        for (int j = 1; j <= ctx.cardcounts.dfrange; ++j) {
            auto r = static_cast<std::size_t>(j);
            // The ranges of all DFCASE1 cards share one list, and owner holds the card's 1-based
            // number. If none of a card's ranges fits, the next card is tried: mode 7 fails a
            // first card with 1 to 5 and takes the factors of a second with 6 to 9.
            if (rg.owner[r] != i) continue;
            if (steprangeholds(ctx, rg.lo[r], rg.hi[r], quantity)) {
                sel.selected = true;
                return sel;
            }
        }
    }
    sel.selected = false;
    return sel;
}

// Never returns, which findcase and addcase rely on: they go on to create the row without a
// further check.
void dislimitstop(RunContext& ctx, int mxdis)
{
    const std::string lines[] = {" ", listdirected({" **Array size error:  # dis case >", mxdis}),
                                 "   Set PARAM MAXDIS to # dis cases"};
    stoprun(ctx, lines, StopTo::ScreenAndReport);
}

void actlimitstop(RunContext& ctx, int mxact)
{
    const std::string lines[] = {" ", listdirected({" **Array size error:  # act case >", mxact}),
                                 "   Set PARAM MAXACT to # act cases"};
    stoprun(ctx, lines, StopTo::ScreenAndReport);
}

}  // namespace marvex
