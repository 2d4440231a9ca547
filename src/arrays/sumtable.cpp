// The path-difference summary table (see sumtable.hpp).
#include "arrays/sumtable.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Reduces the path values of each lens and case to five statistics and writes them to up to three
// outputs. sumtable first sorts the grid entries by slot, then calls sumstats for each lens and
// case and sends the one result to the report and to the by-lens table. Rows for the by-case table
// are held back until the loop ends, because the loop runs lens by lens. The three outputs are
// switched separately, and the headers go out before any row.
const std::string kSumTableRule = "  " + std::string(78, '-');

struct SumTableRow {
    std::int64_t lc = 0;
    int sid = 0;
    SumStats st;
};

std::string sumtable_csvline(const SumTableRow& r)
{
    std::string l = csvint(r.lc, 5) + "," + csvint(r.sid, 8);
    // This order must stay that of the column names in sumtable_csvheader.
    for (double v : {r.st.rms, r.st.pv, r.st.max, r.st.min, r.st.avg}) l += "," + csvreal(v, 11, 4);
    return l;
}

void sumtable_csvheader(RunContext& ctx, int unit, PathSum kind, const RunStamp& stamp)
{
    ctx.io.write(unit, stampline(stamp));
    if (kind == PathSum::Opd) {
        ctx.io.write(unit, "$ OPD data summary (units=waves)");
    } else {
        ctx.io.write(unit, "$ Birefringence data summary (units=waves)");
        ctx.io.write(unit, "$ Total thru lens, NOT divided by length");
    }
    std::string cols = "$ LID,     SID,";
    for (const char* n : {"RMS", "P-V", "Max", "Min", "Avg"}) cols += std::string(6, ' ') + "  " + n + ",";
    ctx.io.write(unit, cols);
}

}  // namespace

SumStats sumstats(RunContext& ctx, PathSum kind, const GridArrays& g, const ResultsArray& ra, const std::int32_t* entries,
                  std::int64_t nentries, std::int64_t lc)
{
    // The component counts within the second group of the record, which starts after value 6: 3 is
    // value 9 and 11 is value 17.
    const int comp = kind == PathSum::Bire ? 11 : 3;
    const double lambda = ctx.solreals.wavelength;
    // A zero wavelength makes the factor 0, so the values come out as 0 instead of being divided
    // by zero.
    const double inv = lambda != 0.0 ? 1.0 / lambda : 0.0;
    SumStats st;
    bool any = false;
    for (std::int64_t k = 0; k < nentries; ++k) {
        const std::int32_t e = entries[k];
        // The position is checked whether or not the grid takes part.
        const std::int64_t pos = ra.row(ctx, RowGroup::DistSecond, lc, e, comp);
        // Entries count from 1, the weight table from 0.
        const double w = g.gridwt[static_cast<std::size_t>(e - 1)][0];
        if (!(w > 0.0)) continue;
        const double v = ra.get(pos) * inv;
        // The early return drops whatever earlier grids added to the sums.
        if (nentries < 2 || w == 1.0) {
            st.rms = std::abs(v), st.pv = 0.0, st.max = st.min = st.avg = v;
            return st;
        }
        // The first weighted grid replaces the 1e20 starting limits; without this, max and min
        // would still work but a single flag is also what tells an empty scan apart below.
        if (!any) st.max = v, st.min = v, st.rms = 0.0, st.avg = 0.0, any = true;
        // Weights 0.25 and 0.75 with values 2 and -2 give Avg 0.5 - 1.5 = -1, RMS sqrt(1 + 3) = 2
        // and P-V 4.
        st.avg += w * v;
        st.rms += w * v * v;
        st.max = std::max(st.max, v);
        st.min = std::min(st.min, v);
    }
    if (!any) return SumStats{};
    st.rms = std::sqrt(st.rms);
    st.pv = st.max - st.min;
    return st;
}

void sumtable(RunContext& ctx, PathSum kind, const GridArrays& g, const ResultsArray& ra, const RunStamp& stamp)
{
    const bool report = ctx.outopts.diagprt > kDiagNone && ctx.reportopen();
    const bool sum2 = ctx.outopts.sum2 == 1 && ctx.io.isopen(ctx.units.sum2);
    const bool sum1 = ctx.outopts.sum1 == 1 && ctx.io.isopen(ctx.units.sum1);
    const int rep = ctx.units.report;
    if (report) {
        reportlines(ctx, {"", kSumTableRule});
        if (kind == PathSum::Opd) {
            reportlines(ctx, {"", "  OPD data summary"});
        } else {
            reportlines(ctx, {"", "  Birefringence data summary", "     Total thru lens, not divided by length"});
        }
        reportlines(ctx, {"     Results are in waves", "     SID = Surface ID of Lens 1st surface", "     LID = Loadcase#"});
    }
    if (sum2) sumtable_csvheader(ctx, ctx.units.sum2, kind, stamp);
    if (sum1) sumtable_csvheader(ctx, ctx.units.sum1, kind, stamp);
    if (report) reportlines(ctx, {"", "     SID LID        RMS        P-V        Max        Min        Avg"});

    // The grid entries of each slot, in entry order, gathered in one pass.
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    // Slots count from 1, so element 0 stays empty.
    std::vector<std::vector<std::int32_t>> entries(static_cast<std::size_t>(nslot) + 1);
    // Only slots that are the first surface of some lens get a list; two lenses may share one.
    std::vector<bool> wanted(static_cast<std::size_t>(nslot) + 1, false);
    for (int l = 1; l <= nlens; ++l) {
        const int s = ctx.lenstab.sid1[static_cast<std::size_t>(l)];
        if (s >= 1 && s <= nslot) wanted[static_cast<std::size_t>(s)] = true;
    }
    // The smaller of the stated count and the table size bounds the scan.
    const std::int64_t ngt = std::min<std::int64_t>(g.ngt, static_cast<std::int64_t>(g.gridtab.size()));
    for (std::int64_t k = 0; k < ngt; ++k) {
        const int s = g.gridtab[static_cast<std::size_t>(k)][0];
        if (s >= 1 && s <= nslot && wanted[static_cast<std::size_t>(s)])
            entries[static_cast<std::size_t>(s)].push_back(static_cast<std::int32_t>(k + 1));
    }

    const std::int64_t ndt = ra.ndt;
    std::vector<SumTableRow> rows;
    if (sum1) rows.reserve(static_cast<std::size_t>(std::max<std::int64_t>(ndt, 0) * nlens));
    for (int l = 1; l <= nlens; ++l) {
        const int s = ctx.lenstab.sid1[static_cast<std::size_t>(l)];
        const bool inslots = s >= 1 && s <= nslot;
        // A lens whose first slot is out of range still gets its lines, with SID 0 and the
        // statistics of an empty list.
        const int sid = inslots ? ctx.surftab.id[static_cast<std::size_t>(s)] : 0;
        // The list below is bound by reference, so the empty case needs an object that outlives
        // the expression.
        static const std::vector<std::int32_t> kNone;
        const std::vector<std::int32_t>& list = inslots ? entries[static_cast<std::size_t>(s)] : kNone;
        for (std::int64_t c = 1; c <= ndt; ++c) {
            SumTableRow r;
            r.lc = c, r.sid = sid;
            r.st = sumstats(ctx, kind, g, ra, list.data(), static_cast<std::int64_t>(list.size()), c);
            if (report)
                ctx.io.write(rep, "(I8,I4,6(1PE11.3))", {sid, static_cast<long long>(c), r.st.rms, r.st.pv, r.st.max, r.st.min, r.st.avg});
            if (sum2) ctx.io.write(ctx.units.sum2, sumtable_csvline(r));
            // Rows arrive as lens 1 case 1, lens 1 case 2, lens 2 case 1, lens 2 case 2; sorting
            // by case gives cases 1, 1, 2, 2 with lens 1 before lens 2 in each. The stable sort is
            // what keeps that lens order.
            if (sum1) rows.push_back(r);
        }
    }
    if (!sum1) return;
    // By case: the rows of each case in lens order, sorted once.
    std::stable_sort(rows.begin(), rows.end(), [](const SumTableRow& a, const SumTableRow& b) { return a.lc < b.lc; });
    for (const SumTableRow& r : rows) ctx.io.write(ctx.units.sum1, sumtable_csvline(r));
}

}  // namespace marvex
