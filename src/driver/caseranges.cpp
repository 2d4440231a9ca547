// The OUTPLOT ranges that chose no case (see caseranges.hpp).
#include "driver/caseranges.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The identities a range is held against: sorted, so that a range is one binary search.
struct CaseRangeIds {
    std::vector<std::int64_t> ids;

    void add(std::int64_t id) { ids.push_back(id); }
    void done()
    {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    bool holds(std::int64_t lo, std::int64_t hi) const
    {
        auto it = std::lower_bound(ids.begin(), ids.end(), lo);
        return it != ids.end() && *it <= hi;
    }
};

// One list of ranges: its count in the records, its bounds, the card named when the deck
// line is not known, and what its identities are ("subcase", "vector", ...).
struct CaseRangeList {
    const int& count;
    const ListTab<int>& lo;
    const ListTab<int>& hi;
    std::string_view card;
    std::string_view what;   // "subcase (or mode)", "vector", ...
    std::string_view where;  // "of the results files", ...
    bool blankhigh = false;  // a high id below the low one is the low one (DVCASE, AVCASE)
};

std::string caseranges_text(int lo, int hi)
{
    return lo == hi ? fmt_i(lo, 0) : fmt_i(lo, 0) + " to " + fmt_i(hi, 0);
}

// Warns for every range of the list that holds none of `ids`.
void caseranges_check(RunContext& ctx, const CaseRangeList& list, const CaseRangeIds& ids)
{
    const int n = std::clamp(list.count, 0, static_cast<int>(kMaxList));
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int lo = list.lo[uk];
        const int hi = list.blankhigh ? std::max(list.hi[uk], lo) : list.hi[uk];
        const std::string card = cardat(ctx, list.count, k, list.card);
        const std::string range = caseranges_text(lo, hi);
        if (ids.holds(lo, hi)) continue;
        writewarn(ctx, {" **Warning: " + card + " selects no case:",
                        "   no " + std::string(list.what) + " " + std::string(list.where) + (lo == hi ? " is " : " lies in ") +
                            range});
    }
}

}  // namespace

void plotranges(RunContext& ctx, std::int64_t ncases)
{
    for (const RefNote& n : ctx.deckrefs.notes)
        if (n.row->card == "OUTPLOT") return;  // the case pass judges them
    CaseRangeIds cases;
    for (std::int64_t c = 1; c <= ncases; ++c) cases.add(c);
    const std::string where = "of the run's " + fmt_i(ncases, 0) + (ncases == 1 ? " case" : " cases");
    caseranges_check(ctx, {ctx.outopts.nplot, ctx.plotreq.first, ctx.plotreq.last, "OUTPLOT", "case number", where},
                     cases);
}

}  // namespace marvex
