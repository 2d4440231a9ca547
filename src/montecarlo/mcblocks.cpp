// The lines, statistics and tables of one Monte Carlo result block (see mcblocks.hpp).
#include "montecarlo/mcblocks.hpp"

#include "common/fortran_format.hpp"
#include "common/sorting.hpp"
#include "montecarlo/mcformat.hpp"
#include "montecarlo/mcstats.hpp"
#include "montecarlo/mcvariables.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Turns one filled result block into text on the run's channels. One path writes a header, an
// optional nominal line and the trial rows. The other copies a column at a time, sorts the copy
// and takes both the statistics and the cumulative table from it, so the block itself stays in
// trial order. Rows of the CSV files start with the surface id, or 0 for the other two kinds.
std::string mcblock_values(const McBlock& b, const double* v)
{
    std::string s;
    for (std::size_t c = 0; c < b.ncol(); ++c) s += "," + mccsvreal(v[c]);
    return s;
}

// The leading fields of a trial line: the block's id and the trial number.
std::string mcblock_lead(const McBlock& b, std::int64_t i)
{
    // The trial field is 6 wide for the line of sight and 7 otherwise, matching the "  Step" and "
    // Step" headers.
    return mccsvint(b.kind == McBlockKind::Surface ? b.sid : 0, 8) + "," + mccsvint(i, b.kind == McBlockKind::Los ? 6 : 7);
}

void mcblock_cump(RunContext& ctx, const McFiles& f, const McBlock& b, const std::vector<std::vector<std::pair<double, double>>>& tabs)
{
    const int u = f.cump;
    const bool surf = b.kind == McBlockKind::Surface;
    if (surf) {
        ctx.io.write(u, "$ Surface Cumulative Probability table");
        ctx.io.write(u, "$ SID = Surface ID");
        ctx.io.write(u, "$ Item value followed by cumulative probability");
    } else if (b.kind == McBlockKind::Los) {
        ctx.io.write(u, "$ LOS Cumulative Probability table");
        ctx.io.write(u, "$ Item value followed by cumulative probability");
    } else {
        ctx.io.write(u, "$ System WFE RMSCumulative Probability table (waves)");
        ctx.io.write(u, "$ Item value followed by cumulative probability");
        ctx.io.write(u, "$ Polynomial WFE RMS given with wave numbers N & M");
    }
    const std::string blanks5(5, ' ');
    // Surface lines put a comma before each field, the other kinds put one after it and so end in
    // a comma. The header and the rows below must follow the same pattern to stay aligned.
    std::string head = surf ? "   SID  " : (b.kind == McBlockKind::Los ? "   LOS  ," : "   WFE  ,");
    for (const std::string& l : b.labels) {
        if (surf) head += "," + l + blanks5 + ",  Prob  " + blanks5;
        else head += l + blanks5 + ",  Prob  " + blanks5 + ",";
    }
    ctx.io.write(u, head);
    // Every column's table has max(steps, 1) + 1 rows, so the first one gives the count for all;
    // 10 steps make 11 rows.
    const std::size_t rows = tabs.empty() ? 0 : tabs[0].size();
    for (std::size_t k = 0; k < rows; ++k) {
        std::string line = mccsvint(surf ? b.sid : 0, 8) + (surf ? "" : ",");
        for (std::size_t c = 0; c < b.ncol(); ++c) {
            const auto& [value, prob] = tabs[c][k];
            if (surf) line += "," + mccsvreal(value) + "," + mccsvreal(prob);
            else line += mccsvreal(value) + "," + mccsvreal(prob) + ",";
        }
        ctx.io.write(u, line);
    }
}

}  // namespace

void mcwriteblocklines(RunContext& ctx, const McFiles& f, const McBlock& b)
{
    std::string head = b.kind == McBlockKind::Surface ? "   SID  ,   Step" : (b.kind == McBlockKind::Los ? "   LoS  ,  Step" : "   WFE  ,   Step");
    for (const std::string& l : b.labels) head += ",  " + l + "   ";
    ctx.io.write(f.mco, head);
    // The nominal state goes out as trial 0, which is why the stored trials, counted from 0, are
    // numbered from 1.
    if (b.hasnominal) ctx.io.write(f.mco, mcblock_lead(b, 0) + mcblock_values(b, b.nominal.data()));
    for (std::int64_t i = 0; i < b.n; ++i)
        ctx.io.write(f.mco, mcblock_lead(b, i + 1) + mcblock_values(b, b.values.data() + static_cast<std::size_t>(i) * b.ncol()));
}

void mcblockstatistics(RunContext& ctx, const McSettings& set, const McFiles& f, const McBlock& b)
{
    // Without trials mcstatistics returns an empty row, and the stats[c][r] lookups below would
    // run past its end.
    if (b.n <= 0) return;
    const std::vector<std::string> labels = mcstatlabels(set.pctile);
    std::vector<std::vector<double>> stats(b.ncol());
    std::vector<std::vector<std::pair<double, double>>> tabs;
    std::vector<double> col(static_cast<std::size_t>(b.n));
    for (std::size_t c = 0; c < b.ncol(); ++c) {
        for (std::int64_t i = 0; i < b.n; ++i) col[static_cast<std::size_t>(i)] = b.at(i, c);
        // The order matters: both functions below take the minimum and maximum from the ends of
        // the column and would give wrong rows on unsorted values.
        sortdbl(col);
        stats[c] = mcstatistics(col, set.pctile);
        if (set.writecump == 1) tabs.push_back(mccumprob(col, set.steps));
    }
    if (set.writecump == 1) mcblock_cump(ctx, f, b, tabs);
    // mcstatlabels and mcstatistics branch on the same test of pctile, so the r-th label names the
    // r-th value: four rows without percentiles, six with them.
    for (std::size_t r = 0; r < labels.size(); ++r) {
        std::string line = mccsvint(b.kind == McBlockKind::Surface ? b.sid : 0, 8) + "," + labels[r];
        for (std::size_t c = 0; c < b.ncol(); ++c) line += "," + mccsvreal(stats[c][r]);
        ctx.io.write(f.mco, line);
    }
    if (!ctx.reportopen()) return;
    std::string head = "   Item      ";
    for (const std::string& l : labels) head += "    " + l;
    reportlines(ctx, {"", head});
    // The report is turned round against the CSV file: one line per column, with the statistics
    // running across.
    for (std::size_t c = 0; c < b.ncol(); ++c) {
        std::string line = "   " + b.labels[c] + "  ";
        for (double s : stats[c]) line += mcreportreal(s);
        ctx.io.write(ctx.units.report, line);
    }
}

}  // namespace marvex
