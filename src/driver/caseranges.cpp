// The selection ranges that chose no case (see caseranges.hpp).
#include "driver/caseranges.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "casedata/casetab.hpp"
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

// Warns for every range of the list that holds none of `ids`, and names it in `tried`
// when asked for.
void caseranges_check(RunContext& ctx, const CaseRangeList& list, const CaseRangeIds& ids, std::vector<std::string>* tried)
{
    const int n = std::clamp(list.count, 0, static_cast<int>(kMaxList));
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int lo = list.lo[uk];
        const int hi = list.blankhigh ? std::max(list.hi[uk], lo) : list.hi[uk];
        const std::string card = cardat(ctx, list.count, k, list.card);
        const std::string range = caseranges_text(lo, hi);
        if (ids.holds(lo, hi)) continue;
        if (tried) tried->push_back(card + ": " + range);
        writewarn(ctx, {" **Warning: " + card + " selects no case:",
                        "   no " + std::string(list.what) + " " + std::string(list.where) + (lo == hi ? " is " : " lies in ") +
                            range});
    }
}

}  // namespace

std::vector<std::string> distranges(RunContext& ctx, const CaseTab& tab, DistRangeUse use)
{
    std::vector<std::string> tried;
    if (use.fea) {
        // A DFCASE range holds subcases, and the modes of an eigenvalue block by their
        // number; DFCASE1 and DFCASEN hold subcases.
        CaseRangeIds keys, subcases;
        for (const CaseRow& r : tab.dist) {
            if (r.srctype != srctype::kFea) continue;
            keys.add(r.subcase);
            subcases.add(r.subcase);
            if (r.casekind == CaseKind::Eigen) keys.add(r.step);
        }
        keys.done();
        subcases.done();
        const char* where = "of the results files";
        caseranges_check(ctx, {ctx.cardcounts.dfcase, ctx.dfcase.lo, ctx.dfcase.hi, "DFCASE", "subcase (or mode)", where},
                         keys, &tried);
        caseranges_check(ctx, {ctx.cardcounts.dfcase1, ctx.dfcase1.lo, ctx.dfcase1.hi, "DFCASE1", "subcase", where},
                         subcases, &tried);
    }
    if (use.vec) {
        CaseRangeIds vectors;
        for (const CaseRow& r : tab.dist)
            if (r.srctype == srctype::kVec) vectors.add(r.subcase);
        vectors.done();
        caseranges_check(ctx, {ctx.cardcounts.dvcase, ctx.dvcase.lo, ctx.dvcase.hi, "DVCASE", "vector", "of the vector file", true},
                         vectors, &tried);
    }
    return tried;
}

void actranges(RunContext& ctx, const CaseTab& tab, bool fea, bool vec)
{
    CaseRangeIds subcases, vectors;
    for (const ActRow& r : tab.act) {
        if (r.actsrc == srctype::kFea) subcases.add(r.actsub);
        if (r.actsrc == srctype::kVec) vectors.add(r.actsub);
    }
    subcases.done();
    vectors.done();
    if (fea)
        caseranges_check(ctx, {ctx.cardcounts.afcase, ctx.afcase.lo, ctx.afcase.hi, "AFCASE", "subcase", "of the actuator results files"},
                         subcases, nullptr);
    if (vec)
        caseranges_check(ctx, {ctx.cardcounts.avcase, ctx.avcase.lo, ctx.avcase.hi, "AVCASE", "vector", "of the vector file", true},
                         vectors, nullptr);
}

void plotranges(RunContext& ctx, std::int64_t ncases)
{
    CaseRangeIds cases;
    for (std::int64_t c = 1; c <= ncases; ++c) cases.add(c);
    const std::string where = "of the run's " + fmt_i(ncases, 0) + (ncases == 1 ? " case" : " cases");
    caseranges_check(ctx, {ctx.outopts.nplot, ctx.plotreq.first, ctx.plotreq.last, "OUTPLOT", "case number", where},
                     cases, nullptr);
}

}  // namespace marvex
