// Load combinations: the load-case list, the match of every entry to its input case, the
// combination table, the summation of the scratch records and the case table rewrite.
#include "cases/lincomb.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr std::size_t kLincombBatch = 16384;  // scratch records read per call

// The half-unit added before a step value is truncated to a step number: 0.001 in single
// precision.
constexpr double kStepRound = 0.0010000000474974513;

// One combination entry of the deck.
struct CombEntry {
    // combentries fills these members by position in a braced list, so a member added or moved
    // here has to be added or moved there too.
    int lid = 0;
    int caseid = 0;
    int source = 0;  // a `srctype` code
    double step = 0.0;
    double factor = 1.0;
    int lc = 0;     // load case number (position of the LID in the load-case list)
    int match = 0;  // input case selected, 0 when none
};

// Copies the mode's deck arrays, which count from 1, into one common form. Deck entry k lands at
// index k - 1, and combunmatched relies on that to turn an index back into a deck position. The
// members lc and match stay 0 until loadcaselist and the match functions set them.
std::vector<CombEntry> combentries(const RunContext& ctx, LoadKind mode)
{
    std::vector<CombEntry> out;
    if (mode == LoadKind::Disturbance) {
        const int n = ctx.cardcounts.dlcomb;
        // A negative count cast to an unsigned size would ask for an enormous reservation, so it
        // is raised to 0; the loop below then does nothing either.
        out.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 1; i <= n; ++i) {
            const auto e = static_cast<std::size_t>(i);
            const DlComb& d = ctx.dlcomb;
            out.push_back({d.lid[e], d.caseid[e], d.source[e], d.step[e], d.factor[e], 0, 0});
        }
    } else {
        const int n = ctx.cardcounts.alcomb;
        out.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 1; i <= n; ++i) {
            const auto e = static_cast<std::size_t>(i);
            const AlComb& a = ctx.alcomb;
            // Actuator entries carry no step, so it is set to 0.0; matchact never looks at it.
            out.push_back({a.lid[e], a.caseid[e], a.source[e], 0.0, a.factor[e], 0, 0});
        }
    }
    return out;
}

// The distinct LIDs in order of first appearance; each entry learns its load case number.
// Without entries the list holds the one LID 0.
std::vector<int> loadcaselist(std::vector<CombEntry>& entries)
{
    std::vector<int> lids;
    std::unordered_map<int, int> number;
    // The single LID 0 makes the count 1 for a deck without combination entries, so there is still
    // one load case, to which nothing is added.
    if (entries.empty()) lids.push_back(0);
    for (CombEntry& e : entries) {
        // The candidate number is the list length plus one, and try_emplace keeps the earlier
        // number when the LID is already known. LIDs 20, 10, 20 get load cases 1, 2, 1 and the
        // list becomes 20, 10.
        auto [it, fresh] = number.try_emplace(e.lid, static_cast<int>(lids.size()) + 1);
        if (fresh) lids.push_back(e.lid);
        e.lc = it->second;
    }
    return lids;
}

// Packs both numbers into one map key, id in the upper 32 bits and source in the lower. Both pass
// through a 32-bit unsigned type first, since a negative source widened directly would set the
// upper bits and destroy the id.
std::uint64_t casekey(int id, int source)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32) | static_cast<std::uint32_t>(source);
}

// The step number an entry's step value names (truncated towards zero).
double stepnumber(double s) { return std::trunc(s + kStepRound); }

// Disturbances: the input cases of each (subcase, source) in increasing order, then the
// last qualifying case of every entry.
void matchdist(const RunContext& ctx, const CaseTab& tab, int ninput, std::vector<CombEntry>& entries)
{
    std::unordered_map<std::uint64_t, std::vector<int>> byid;
    byid.reserve(static_cast<std::size_t>(ninput));
    // Rows are visited in rising order, so each list is sorted and its back is the latest input
    // case with that key. Both the shortcut for other sources and the backward search below depend
    // on this.
    for (int i = 1; i <= ninput; ++i) byid[casekey(tab.row(i).subcase, tab.row(i).srctype)].push_back(i);
    const double tol = ctx.rparam[kParamFsttol];

    // True when row i ends a stretch of neighbouring rows with the same subcase and source. The
    // test for the last row comes first because row i + 1 would lie beyond the input cases.
    auto lastofrun = [&](int i) {
        if (i == ninput) return true;
        const CaseRow& a = tab.row(i);
        const CaseRow& b = tab.row(i + 1);
        return b.subcase != a.subcase || b.srctype != a.srctype;
    };
    for (CombEntry& e : entries) {
        // An entry skipped here or in the lookup below keeps match 0, the mark for no input case.
        if (!combsource(e.source)) continue;
        auto it = byid.find(casekey(e.caseid, e.source));
        if (it == byid.end()) continue;
        const std::vector<int>& list = it->second;
        // The step value counts for FE entries alone; any other source takes the latest case of
        // its key.
        if (e.source != srctype::kFea) {
            e.match = list.back();
            continue;
        }
        const double s = e.step;
        // Searching from the back and stopping at the first hit gives the latest case when several
        // satisfy the step.
        for (auto c = list.rbegin(); c != list.rend(); ++c) {
            const CaseRow& r = tab.row(*c);
            bool ok = false;
            // A step of exactly zero means no particular step was asked for and takes the end of a
            // run. A negative step passes neither branch and matches nothing.
            if (s == 0.0) {
                ok = lastofrun(*c);
            } else if (s > 0.0) {
                // For eigenvalue cases the entry's step is a mode number compared with the row's
                // step. For the other kinds it is compared with the row's step value within a
                // relative tolerance: with tol 0.01, a step of 2.0 accepts 1.98 to 2.02.
                if (r.casekind == CaseKind::Eigen)
                    ok = static_cast<double>(r.step) == stepnumber(s);
                else
                    ok = (1.0 - tol) * s <= r.stepval && r.stepval <= (1.0 + tol) * s;
            }
            if (ok) {
                e.match = *c;
                break;
            }
        }
    }
}

// Actuators: the last input case of each (actsub, actsrc).
void matchact(const CaseTab& tab, int ninput, std::vector<CombEntry>& entries)
{
    std::unordered_map<std::uint64_t, int> last;
    last.reserve(static_cast<std::size_t>(ninput));
    for (int u = 1; u <= ninput && u <= static_cast<int>(tab.act.size()); ++u) {
        const ActRow& a = tab.act[static_cast<std::size_t>(u - 1)];
        // Assignment overwrites an earlier row with the same key, which is what makes the last
        // case win.
        last[casekey(a.actsub, a.actsrc)] = u;
    }
    for (CombEntry& e : entries) {
        auto it = last.find(casekey(e.caseid, e.source));
        if (it != last.end()) e.match = it->second;
    }
}

// Entry indices grouped by load case, each group in deck order.
std::vector<std::size_t> byloadcase(const std::vector<CombEntry>& entries)
{
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort must be stable to keep deck order within a load case: entries with load cases 1, 2,
    // 1 come out as indices 0, 2, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].lc < entries[b].lc; });
    return order;
}

// The headings line up with the row format in disttable, so widths have to change in both. The
// lead is 2 for the report and 1 for the stored case lines, whose rows lose their first blank.
std::string columnline(int lead)
{
    return std::string(static_cast<std::size_t>(lead), ' ') + "  LID    LC-ID  Type   Subcase Step#" + std::string(6, ' ') +
           "StepVal" + std::string(5, ' ') + "ScaleInp" + std::string(4, ' ') + "LC Factor";
}

const char* kNotExist = "  ****Error: the above loadcase does NOT exist";

void disttable(ChannelTable& io, int unit, CaseTab& tab, const std::vector<CombEntry>& entries,
               const std::vector<std::size_t>& order)
{
    reportlines(io, unit,
                {"", "  Load case data, listed by LID", "  For multiple disturbance files NEW subcase is listed", "",
                 columnline(2)});
    tab.caselines.push_back({" Load case data, listed by LID", 0});
    tab.caselines.push_back({columnline(1), 0});
    // Load case numbers start at 1, so starting from 0 puts a blank line before the first group as
    // well.
    int current = 0;
    for (std::size_t i : order) {
        const CombEntry& e = entries[i];
        if (e.lc != current) {
            reportlines(io, unit, {""});
            current = e.lc;
        }
        double stepno = stepnumber(e.step);
        // An entry without a step is shown as step 1, although the match treated it as zero.
        if (stepno == 0.0) stepno = 1.0;
        // A step number beyond the column prints as asterisks, as any overfull field.
        const long long shown = std::abs(stepno) < 1e9 ? static_cast<long long>(stepno) : 999999999LL;
        // Rows count from 1, so an unmatched entry has no row to read and prints zeros.
        const double stepval = e.match > 0 ? tab.row(e.match).stepval : 0.0;
        const double scaleinp = e.match > 0 ? tab.row(e.match).scaleinp : 0.0;
        const std::string row = fmt("(2X,I5,1X,I8,3X,A4,1X,I8,1X,I5,3(2X,1PE11.4))",
                                    {e.lc, e.lid, srcname(e.source), e.caseid, shown, stepval, scaleinp, e.factor});
        reportlines(io, unit, {row});
        tab.caselines.push_back({row.substr(1), e.lc});
        if (e.match == 0) reportlines(io, unit, {kNotExist});
    }
}

void acttable(ChannelTable& io, int unit, const std::vector<CombEntry>& entries, const std::vector<std::size_t>& order)
{
    int current = 0;
    for (std::size_t i : order) {
        const CombEntry& e = entries[i];
        if (e.lc != current) {
            reportlines(io, unit, {""});
            current = e.lc;
        }
        reportlines(io, unit, {fmt("(2X,A,A,I6,2X,A,A,I6,2X,A,1PE12.4)",
                                    {srclongname(srctype::kLinComb), "=", e.lid, srclongname(e.source), "=", e.caseid,
                                     "Factor=", e.factor})});
        if (e.match == 0) reportlines(io, unit, {kNotExist});
    }
}

// One pass over the mode's scratch records: each record is added, times its factor, into
// every load case whose entries select its input case.
void sumrecords(RunContext& ctx, LoadKind mode, ResultsArray& ra, int ninput, const std::vector<CombEntry>& entries,
                const std::vector<std::size_t>& order)
{
    // (load case, factor) pairs by input case, in load-case and then deck order.
    std::vector<std::size_t> first(static_cast<std::size_t>(ninput) + 2, 0);
    // Counting one slot higher lets the running sum turn counts into ranges: the uses of case c
    // lie from first[c] up to, not including, first[c + 1]. With 3 input cases and matches 2, 2,
    // 3, first becomes 0, 0, 0, 2, 3, so case 1 is empty, case 2 has uses 0 and 1, and case 3 has
    // use 2. Unmatched entries gather under case 0.
    for (const CombEntry& e : entries) ++first[static_cast<std::size_t>(e.match) + 1];
    for (std::size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
    std::vector<std::pair<int, double>> uses(entries.size());
    // A separate copy of the range starts moves forward as the uses are placed, because first is
    // still needed unchanged in the record loop.
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t i : order) {
        const CombEntry& e = entries[i];
        uses[fill[static_cast<std::size_t>(e.match)]++] = {e.lc, e.factor};
    }

    const int unit = mode == LoadKind::Disturbance ? ctx.units.scr1 : ctx.units.scr2;
    const RowGroup kind = mode == LoadKind::Disturbance ? RowGroup::DistFirst : RowGroup::Act;
    // The records are read in batches, as the results-array fill reads them.
    std::vector<CaseRec> batch;
    while (const std::size_t n = getcaserecs(ctx, unit, batch, kLincombBatch)) {
        for (std::size_t r = 0; r < n; ++r) {
            const CaseRec& rec = batch[r];
            // This also keeps the uses gathered under case 0 from being applied to a record.
            if (rec.lc < 1 || rec.lc > ninput) continue;
            const auto c = static_cast<std::size_t>(rec.lc);
            if (first[c] == first[c + 1]) continue;
            if (rec.entry < 1 || rec.entry > ra.ngt) {
                const std::string lines[] = {" **Error: case scratch record out of range",
                                             listdirected({"   Case", rec.lc, " entry", static_cast<long long>(rec.entry)})};
                stoprun(ctx, lines);
            }
            // An input case named twice in one load case is added twice: factors 1.5 and -0.5
            // contribute the record once in total.
            for (std::size_t u = first[c]; u < first[c + 1]; ++u) {
                const auto [lc, factor] = uses[u];
                // Asking for the last of the six values checks the whole group against mxx.
                const std::int64_t pos = ra.row(ctx, kind, lc, rec.entry, 6) - 6;
                // Stepping back 6 from the sixth value and adding 1 reaches the first: a returned
                // position of 18 covers 13 to 18.
                for (std::size_t k = 0; k < 6; ++k) ra.at(pos + 1 + static_cast<std::int64_t>(k)) += factor * rec.v[k];
            }
        }
    }
}

}  // namespace

std::vector<int> combunmatched(const RunContext& ctx, LoadKind mode, const CaseTab& tab, int ninput)
{
    std::vector<int> out;
    if (mode != LoadKind::Disturbance && mode != LoadKind::Actuator) return out;
    const bool dist = mode == LoadKind::Disturbance;
    std::vector<CombEntry> entries = combentries(ctx, mode);
    // The match functions read table rows up to ninput, so it is held within the rows the table
    // has.
    ninput = std::clamp(ninput, 0, dist ? static_cast<int>(tab.dist.size()) : static_cast<int>(tab.act.size()));
    if (dist)
        matchdist(ctx, tab, ninput, entries);
    else
        matchact(tab, ninput, entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].match == 0) out.push_back(static_cast<int>(i) + 1);
    return out;
}

int casecount(RunContext& ctx, LoadKind mode, int count, int capacity)
{
    if (mode != LoadKind::Disturbance && mode != LoadKind::Actuator) return count;
    std::vector<CombEntry> entries = combentries(ctx, mode);
    const int n = static_cast<int>(loadcaselist(entries).size());
    if (n > capacity) {
        // The disturbance stop ends the run, so the actuator stop after it is reached for
        // actuators alone.
        if (mode == LoadKind::Disturbance) dislimitstop(ctx, capacity);
        actlimitstop(ctx, capacity);
    }
    return n;
}

void lincomb(RunContext& ctx, LoadKind mode, CaseTab& tab, ResultsArray& ra, int nload, int ninput)
{
    const bool dist = mode == LoadKind::Disturbance;
    const int diag = ctx.outopts.diagprt;
    std::vector<CombEntry> entries = combentries(ctx, mode);
    const std::vector<int> lids = loadcaselist(entries);
    const int count = static_cast<int>(lids.size());
    // This has to precede the summation, which writes a row group for load case numbers up to
    // count.
    if (count > nload) {
        // The array was sized for fewer load cases than the entries define.
        if (dist) dislimitstop(ctx, nload);
        actlimitstop(ctx, nload);
    }
    ninput = std::clamp(ninput, 0, dist ? static_cast<int>(tab.dist.size()) : static_cast<int>(tab.act.size()));

    if (diag > kDiagNone) {
        ctx.io.write(ctx.units.screen, dist ? "  Begin LinComb for Disturbance" : "  Begin LinComb for Actuators");
        reportlines(ctx, {"", "  " + std::string(78, '-'), "",
                          dist ? "  Begin Linear Combination of Disturbance Cases"
                               : "  Begin Linear Combination of Actuator Cases",
                          "  Data may be scaled on input-see table above"});
        if (dist && ctx.dffile.form == DfForm::Offsets) reportlines(ctx, {"  NEW subcase IDs used"});
    }

    if (dist)
        matchdist(ctx, tab, ninput, entries);
    else
        matchact(tab, ninput, entries);

    const std::vector<std::size_t> order = byloadcase(entries);
    if (diag > kDiagNone) {
        if (dist)
            disttable(ctx.io, ctx.units.report, tab, entries, order);
        else
            acttable(ctx.io, ctx.units.report, entries, order);
    }
    sumrecords(ctx, mode, ra, ninput, entries, order);

    // The rewrite comes last because load cases take over rows 1 to count, the same rows that
    // matching and the combination table read as input cases.
    for (int n = 1; n <= count; ++n) {
        const int lid = lids[static_cast<std::size_t>(n - 1)];
        if (!dist) {
            setactcase(ctx, tab, n, lid, srctype::kLinComb);
            continue;
        }
        // There can be more load cases than input cases, for example 3 combinations of 2 inputs,
        // so the table grows as needed.
        if (static_cast<std::size_t>(n) > tab.dist.size()) tab.dist.resize(static_cast<std::size_t>(n));
        CaseRow& r = tab.row(n);
        r.subcase = lid;
        r.step = 1;
        r.srctype = srctype::kLinComb;
        // The entry factors are already contained in the summed values, so the new row carries a
        // neutral scale.
        r.scaleinp = 1.0;
        r.stepval = 1.0;
        r.casekind = CaseKind::Static;
        r.title = padto("Linear Combination of Input Cases", kCaseTextLen);
        r.subtitle = padto("See Linear Combination Table above for input", kCaseTextLen);
        r.label = std::string(kCaseTextLen, ' ');
    }
}

}  // namespace marvex
